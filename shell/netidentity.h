#pragma once
// The station's computer name and network address, as the start page and the
// information window show them. Nothing here asks a name service: the name
// is the local host name and the address is read from the network
// interfaces, so a call never blocks the user interface.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

class ProgramClock;

namespace netidentity {

struct Identity
{
    QString hostName; // empty: not obtained
    QString address;  // dotted IPv4; empty: no network connection
};

// One network interface as far as the address choice needs it.
struct InterfaceInfo
{
    bool upAndRunning = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The first IPv4 address of an interface that is up and running and is not a
// loopback address; empty when there is none.
QString firstAddress(const QList<InterfaceInfo> &interfaces);

// The interfaces of this computer.
QList<InterfaceInfo> localInterfaces();

// Host name and address of this computer, read now.
Identity current();

// Whether an address stands for a network connection: not empty and not the
// loopback address.
bool isNetworked(const QString &address);

using Source = std::function<Identity()>;

// The identity at a bounded refresh rate: the start page polls back to back,
// but the interfaces are read again only every refreshMs of program time.
// A host name that could not be obtained keeps the last one.
class Cache
{
public:
    static constexpr double kDefaultRefreshMs = 2000.0;

    explicit Cache(const ProgramClock &clock, double refreshMs = kDefaultRefreshMs);

    // Reads the identity when it is due (always on the first call) and
    // returns the last values.
    const Identity &poll();
    // Reads the identity at the next poll, whatever the time.
    void invalidate() { due_ = true; }
    // Whether any reading has succeeded yet.
    bool hasIdentity() const { return obtained_; }

    // Where the identity comes from; tests replace it.
    Source source = current;

private:
    const ProgramClock &clock_;
    double refreshMs_;
    double lastRead_ = 0.0;
    bool due_ = true;
    bool obtained_ = false;
    Identity identity_;
};

} // namespace netidentity
