#include "unit/linuxiowarrior.h"

#include "unit/pinword.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace unit {

namespace {

// iowarrior0, iowarrior1, ..., iowarrior10: by number, so that unit 1 is the
// chip the driver met first.
int nodeNumber(const QString &name)
{
    int i = name.size();
    while (i > 0 && name.at(i - 1).isDigit())
        --i;
    bool ok = false;
    const int number = name.mid(i).toInt(&ok);
    return ok ? number : -1;
}

bool meansUnplugged(int error)
{
    switch (-error) {
    case ENODEV:
    case ENXIO:
    case EIO:
#ifdef ESHUTDOWN
    case ESHUTDOWN:
#endif
        return true;
    default:
        return false;
    }
}

#ifdef __linux__

// The driver's request numbers: magic 0xc0; 1 writes a report (the same as
// write(), unused here), 2 reads the current pins, 3 returns the info block.
// The two report requests are declared with a pointer argument; their size
// field is therefore the size of a pointer.
constexpr unsigned long kIowRead = _IOW(0xc0, 2, std::uint8_t *);
constexpr unsigned long kIowGetInfo = _IOR(0xc0, 3, IowNodeInfo);

static_assert(sizeof(IowNodeInfo) == 40, "the driver's info block is 40 bytes");
static_assert(offsetof(IowNodeInfo, serial) == 8, "info block layout");
static_assert(offsetof(IowNodeInfo, revision) == 20, "info block layout");
static_assert(offsetof(IowNodeInfo, interfaceNumber) == 32, "info block layout");
static_assert(offsetof(IowNodeInfo, reportSize) == 36, "info block layout");

class KernelDriverCalls : public IowDriverCalls
{
public:
    QStringList nodeNames() override
    {
        QStringList names;
        DIR *dir = ::opendir("/dev/usb");
        if (!dir)
            return names;
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QString::fromLocal8Bit(entry->d_name);
            if (name.startsWith(QLatin1String("iowarrior")) && nodeNumber(name) >= 0)
                names << name;
        }
        ::closedir(dir);
        return names;
    }

    int open(const QString &name) override
    {
        const QByteArray path = QByteArrayLiteral("/dev/usb/") + name.toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    void close(int fd) override { ::close(fd); }

    int getInfo(int fd, IowNodeInfo &info) override
    {
        return ::ioctl(fd, kIowGetInfo, &info) >= 0 ? 0 : -errno;
    }

    int getReport(int fd, std::uint8_t *buffer, int) override
    {
        // The driver copies its report size in and out of the buffer.
        return ::ioctl(fd, kIowRead, buffer) >= 0 ? 0 : -errno;
    }

    int write(int fd, const std::uint8_t *data, int length) override
    {
        const ssize_t n = ::write(fd, data, std::size_t(length));
        return n >= 0 ? int(n) : -errno;
    }

    int read(int fd, std::uint8_t *buffer, int length) override
    {
        const ssize_t n = ::read(fd, buffer, std::size_t(length));
        return n >= 0 ? int(n) : -errno;
    }
};

#endif

} // namespace

#ifdef __linux__
std::unique_ptr<IowDriverCalls> kernelDriverCalls()
{
    return std::make_unique<KernelDriverCalls>();
}

unsigned long iowReadRequest()
{
    return kIowRead;
}

unsigned long iowInfoRequest()
{
    return kIowGetInfo;
}
#endif

LinuxIoWarrior::LinuxIoWarrior(std::unique_ptr<IowDriverCalls> calls, Clock clock,
                               QObject *parent)
    : UnitLibrary(parent), calls_(std::move(calls)), clock_(clock ? std::move(clock) : Clock(steadyMs))
{
}

LinuxIoWarrior::~LinuxIoWarrior()
{
    unwatch();
    if (fd_ >= 0)
        calls_->close(fd_);
}

void LinuxIoWarrior::setFallback(std::unique_ptr<UnitLibrary> fallback)
{
    fallback_ = std::move(fallback);
    fallbackActive_ = false;
    if (fallback_)
        connect(fallback_.get(), &UnitLibrary::inputChanged, this, &UnitLibrary::inputChanged);
}

void LinuxIoWarrior::setWatchInput(bool on)
{
    watchInput_ = on;
    if (!on)
        unwatch();
    else if (fd_ >= 0)
        watch();
}

Handle LinuxIoWarrior::openUnits()
{
    if (fd_ >= 0) {
        // Costs no USB transfer; fails once the chip has been unplugged.
        IowNodeInfo current;
        if (calls_->getInfo(fd_, current) >= 0)
            return handle_;
        drop();
    }
    const double now = clock_();
    if (!scanned_ || now - lastScanMs_ >= kRescanIntervalMs) {
        scanned_ = true;
        lastScanMs_ = now;
        const QStringList names = calls_->nodeNames();
        if (!names.isEmpty() || !fallback_) {
            fallbackActive_ = false;
            scanNodes(names);
            return handle_;
        }
        fallbackActive_ = true;
    }
    return fallbackActive_ ? fallback_->openUnits() : 0;
}

void LinuxIoWarrior::scanNodes(const QStringList &names)
{
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int na = nodeNumber(a), nb = nodeNumber(b);
        return na != nb ? na < nb : a < b;
    });
    // Opens every node once to count the chips: the first node of a chip is
    // its pin interface (0), the second its special-mode interface (1).
    // Nodes that are busy (another program holds them) or not accessible
    // are passed over.
    units_ = 0;
    for (const QString &name : sorted) {
        const int fd = calls_->open(name);
        if (fd < 0)
            continue;
        IowNodeInfo info;
        if (calls_->getInfo(fd, info) < 0 || info.interfaceNumber != 0) {
            calls_->close(fd);
            continue;
        }
        ++units_;
        if (fd_ >= 0) {
            calls_->close(fd);
            continue;
        }
        fd_ = fd;
        info_ = info;
        handle_ = ++lastHandle_;
        if (handle_ == 0)
            handle_ = ++lastHandle_;
        pinsKnown_ = false;
    }
    if (fd_ >= 0)
        watch();
}

Handle LinuxIoWarrior::unitHandle(int number)
{
    if (fallbackActive_)
        return fallback_->unitHandle(number);
    return number == 1 && fd_ >= 0 ? handle_ : 0;
}

std::uint16_t LinuxIoWarrior::productId(Handle handle)
{
    if (fallbackActive_)
        return fallback_->productId(handle);
    return valid(handle) ? std::uint16_t(info_.product) : 0;
}

int LinuxIoWarrior::writeReport(Handle handle, int pipe, const std::uint8_t *report, int length)
{
    if (fallbackActive_)
        return fallback_->writeReport(handle, pipe, report, length);
    if (!valid(handle) || pipe != 0 || !report || length < 2 || report[0] != 0)
        return 0;
    // The driver's write() on the pin interface of an IO-Warrior 40 or 24
    // takes exactly one report of the interface's size (four port bytes on a
    // 40, two on a 24) and hands it to the chip as a set-report request for
    // output report 0. The report id is implied and must not be part of the
    // data: the program's report (id 0, then the ports) goes to the driver
    // without its first byte. The call waits for the transfer even on this
    // non-blocking descriptor; it takes a few milliseconds.
    const int written = calls_->write(fd_, report + 1, length - 1);
    if (written < 0) {
        failed(written);
        return 0;
    }
    return written + 1;
}

bool LinuxIoWarrior::readPinsImmediate(Handle handle, std::uint32_t *value)
{
    if (fallbackActive_)
        return fallback_->readPinsImmediate(handle, value);
    if (!value || !valid(handle))
        return false;
    const int size = std::clamp(int(info_.reportSize), 1, kMaxReport);
    std::uint8_t buffer[kMaxReport] = {};
    const int result = calls_->getReport(fd_, buffer, size);
    if (result >= 0) {
        pins_ = pinWord(buffer, size);
        pinsKnown_ = true;
        *value = pins_;
        return true;
    }
    failed(result);
    // A chip whose firmware refuses the request still reports pin changes on
    // its input reports: the last one is the current state.
    if (fd_ >= 0 && pinsKnown_) {
        *value = pins_;
        return true;
    }
    return false;
}

QString LinuxIoWarrior::serialNumber(Handle handle)
{
    if (fallbackActive_)
        return fallback_->serialNumber(handle);
    if (!valid(handle))
        return {};
    int length = 0;
    while (length < int(sizeof info_.serial) && info_.serial[length] != 0)
        ++length;
    return QString::fromLatin1(reinterpret_cast<const char *>(info_.serial), length);
}

int LinuxIoWarrior::unitCount()
{
    if (fallbackActive_)
        return fallback_->unitCount();
    return fd_ >= 0 ? units_ : 0;
}

void LinuxIoWarrior::closeUnits(Handle handle)
{
    // The node stays open for the next access; only the fallback is told.
    if (fallbackActive_)
        fallback_->closeUnits(handle);
}

void LinuxIoWarrior::readQueuedReports()
{
    if (fd_ < 0)
        return;
    const int size = std::clamp(int(info_.reportSize), 1, kMaxReport);
    bool changed = false;
    // Bounded: whatever is left makes the node readable again.
    for (int i = 0; i < 64; ++i) {
        std::uint8_t buffer[kMaxReport] = {};
        const int result = calls_->read(fd_, buffer, size);
        if (result == -EAGAIN)
            break;
        if (result <= 0) {
            if (result < 0)
                failed(result);
            if (fd_ >= 0)
                unwatch(); // a node that stays readable without reports must not spin the loop
            else
                changed = true; // unplugged: the next poll notices it at once
            break;
        }
        pins_ = pinWord(buffer, result);
        pinsKnown_ = true;
        changed = true;
    }
    if (changed)
        emit inputChanged();
}

bool LinuxIoWarrior::reportsInputChanges() const
{
    if (fallbackActive_)
        return fallback_->reportsInputChanges();
    // Without a node there are no pins to change; with one, only a watched
    // node reports its changes.
    return fd_ < 0 || (notifier_ && notifier_->isEnabled());
}

void LinuxIoWarrior::failed(int error)
{
    if (fd_ < 0)
        return;
    bool gone = meansUnplugged(error);
    if (!gone) {
        IowNodeInfo current;
        gone = calls_->getInfo(fd_, current) < 0;
    }
    if (gone)
        drop();
}

void LinuxIoWarrior::drop()
{
    unwatch();
    calls_->close(fd_);
    fd_ = -1;
    handle_ = 0;
    units_ = 0;
    pinsKnown_ = false;
    // The node may linger for a moment: look again after the interval.
    scanned_ = true;
    lastScanMs_ = clock_();
}

void LinuxIoWarrior::watch()
{
    if (!watchInput_ || notifier_ || fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinuxIoWarrior::readQueuedReports);
}

void LinuxIoWarrior::unwatch()
{
    if (!notifier_)
        return;
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
}

} // namespace unit
