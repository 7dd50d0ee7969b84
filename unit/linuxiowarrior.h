#pragma once
// The real unit on Linux, through the kernel's own IO-Warrior driver. The
// driver makes one device node per chip interface under /dev/usb
// (iowarrior0, iowarrior1, ...); this backend uses the pin interface
// (interface 0) of the first chip only.
//
// The program opens and closes the unit on every idle pass, so the device
// node stays open behind openUnits()/closeUnits(): an open costs one cheap
// driver request (no USB traffic) that notices an unplugged chip, and while
// no chip is held the node directory is scanned at most every
// kRescanIntervalMs. A write or read that fails because the chip is gone
// drops the node; the next open returns 0.
//
// All system calls go through DriverCalls, so the mapping can be tested
// against a fake driver; kernelDriverCalls() gives the real ones (Linux only).

#include "unit/unitlibrary.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace unit {

// What the driver's info request reports about the chip behind a node; the
// layout is the driver's (fields in this order, natural alignment, 40 bytes).
struct IowNodeInfo
{
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    std::uint8_t serial[9] = {}; // eight characters and a zero, or empty
    std::uint32_t revision = 0;
    std::uint32_t speed = 0;
    std::uint32_t power = 0;
    std::uint32_t interfaceNumber = 0;
    std::uint32_t reportSize = 0; // bytes of one report on this interface
};

// The calls the backend makes to the driver. Every call returns a value >= 0
// on success and the negated errno on failure.
class IowDriverCalls
{
public:
    virtual ~IowDriverCalls() = default;
    // Names of the driver's device nodes ("iowarrior0", ...), in any order.
    virtual QStringList nodeNames() = 0;
    // Opens a node read-write and non-blocking: a file descriptor.
    virtual int open(const QString &name) = 0;
    virtual void close(int fd) = 0;
    // The info request; no USB traffic, fails once the chip is gone.
    virtual int getInfo(int fd, IowNodeInfo &info) = 0;
    // Reads the current pin state at once (the driver's get-report request):
    // reportSize bytes, port 0 first.
    virtual int getReport(int fd, std::uint8_t *buffer, int reportSize) = 0;
    // write(): the port bytes of one report, without the report id.
    virtual int write(int fd, const std::uint8_t *data, int length) = 0;
    // read(): one queued input report; -EAGAIN when none is queued.
    virtual int read(int fd, std::uint8_t *buffer, int length) = 0;
};

#ifdef __linux__
std::unique_ptr<IowDriverCalls> kernelDriverCalls();
// The driver's request numbers for the current pins and for the info block.
unsigned long iowReadRequest();
unsigned long iowInfoRequest();
#endif

class LinuxIoWarrior : public UnitLibrary
{
    Q_OBJECT
public:
    // Monotonic milliseconds; bounds the rescan rate.
    using Clock = std::function<double()>;
    static constexpr double kRescanIntervalMs = 300.0;

    // An empty clock uses a steady clock of its own.
    explicit LinuxIoWarrior(std::unique_ptr<IowDriverCalls> calls, Clock clock = {},
                            QObject *parent = nullptr);
    ~LinuxIoWarrior() override;

    // Used while no device node of the driver exists at all (the driver is
    // not loaded); never while nodes exist, even busy ones, so that the
    // fallback never takes a chip away from the driver.
    void setFallback(std::unique_ptr<UnitLibrary> fallback);
    // Watch the open node for input reports and emit inputChanged() when the
    // pins change (on by default; the fake driver of the tests has no real
    // file descriptor).
    void setWatchInput(bool on);

    Handle openUnits() override;
    Handle unitHandle(int number) override;
    std::uint16_t productId(Handle handle) override;
    int writeReport(Handle handle, int pipe, const std::uint8_t *report, int length) override;
    bool readPinsImmediate(Handle handle, std::uint32_t *value) override;
    QString serialNumber(Handle handle) override;
    int unitCount() override;
    void closeUnits(Handle handle) override;
    bool reportsInputChanges() const override;

    // Reads every input report the driver has queued, remembers the last pin
    // state and emits inputChanged(); drops the node if the chip is gone.
    // Runs when the open node becomes readable.
    void readQueuedReports();

    bool holdsNode() const { return fd_ >= 0; }
    bool usesFallback() const { return fallbackActive_; }

private:
    bool valid(Handle handle) const { return handle != 0 && handle == handle_ && fd_ >= 0; }
    void scanNodes(const QStringList &names);
    void failed(int error);
    void drop();
    void watch();
    void unwatch();

    std::unique_ptr<IowDriverCalls> calls_;
    Clock clock_;
    std::unique_ptr<UnitLibrary> fallback_;
    bool fallbackActive_ = false;
    bool watchInput_ = true;
    QSocketNotifier *notifier_ = nullptr;

    int fd_ = -1;
    Handle handle_ = 0;
    Handle lastHandle_ = 0;
    IowNodeInfo info_;
    int units_ = 0;
    bool scanned_ = false;
    double lastScanMs_ = 0.0;
    bool pinsKnown_ = false;        // an input report has been read since the open
    std::uint32_t pins_ = 0xffffffff;
};

} // namespace unit
