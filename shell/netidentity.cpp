/*
 * Reads the computer's host name and first usable IPv4 address from Qt's interface list, and
 * limits how often that reading runs. current() passes localInterfaces() to firstAddress().
 * Cache::poll() calls its replaceable source at most once per refreshMs of program clock time,
 * unless invalidate() has marked a reading as due.
 */
#include "shell/netidentity.h"

#include "shell/programclock.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace netidentity {

QString firstAddress(const QList<InterfaceInfo> &interfaces)
{
    // Interfaces are tried in list order, so the first matching address of the first matching
    // interface wins; an interface that is down, not running or loopback is skipped as a whole.
    for (const InterfaceInfo &interface : interfaces) {
        if (!interface.upAndRunning || interface.loopback)
            continue;
        for (const QHostAddress &address : interface.addresses)
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
    }
    return QString();
}

QList<InterfaceInfo> localInterfaces()
{
    QList<InterfaceInfo> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        InterfaceInfo info;
        const auto flags = interface.flags();
        info.upAndRunning = flags.testFlag(QNetworkInterface::IsUp)
                            && flags.testFlag(QNetworkInterface::IsRunning);
        info.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            info.addresses << entry.ip();
        result << info;
    }
    return result;
}

Identity current()
{
    return Identity{QHostInfo::localHostName(), firstAddress(localInterfaces())};
}

bool isNetworked(const QString &address)
{
    return !address.isEmpty() && address != QLatin1String("127.0.0.1");
}

Cache::Cache(const ProgramClock &clock, double refreshMs) : clock_(clock), refreshMs_(refreshMs) {}

const Identity &Cache::poll()
{
    const double now = clock_.nowMs();
    // Example: with refreshMs 2000 and the last read at 1000 ms, a poll at 2500 returns the stored
    // identity and a poll at 3000 reads again.
    if (!due_ && now - lastRead_ < refreshMs_)
        return identity_;
    due_ = false;
    lastRead_ = now;
    // An empty source gives an empty identity, which the host name check below throws away.
    const Identity read = source ? source() : Identity{};
    if (!read.hostName.isEmpty()) {
        // Without a host name the reading failed as a whole; the last one stays.
        identity_ = read;
        obtained_ = true;
    }
    return identity_;
}

} // namespace netidentity
