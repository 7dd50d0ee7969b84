#pragma once
// The real unit through hidapi: on Windows and macOS, and on Linux while the
// kernel's IO-Warrior driver is not loaded. Uses the pin interface
// (interface 0) of the first IO-Warrior 40 or 24 found.
//
// Like the kernel backend, the device stays open behind openUnits() and
// closeUnits(): an open only drains the input reports hidapi has queued,
// which also tells an unplugged device; while no device is held, the USB
// devices are enumerated at most every kRescanIntervalMs.
//
// All hidapi calls go through HidCalls, so the mapping can be tested against
// a fake; hidapiCalls() gives the real ones when the program is built with
// hidapi (ZOR_HAVE_HIDAPI).

#include "unit/unitlibrary.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

namespace unit {

// One HID interface as the enumeration lists it.
struct HidInterfaceEntry
{
    QByteArray path;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;
    QString serial;
};

class HidCalls
{
public:
    using Device = void *; // an open device; nullptr = none
    virtual ~HidCalls() = default;
    virtual QVector<HidInterfaceEntry> enumerate(std::uint16_t vendorId) = 0;
    virtual Device open(const QByteArray &path) = 0;
    virtual void close(Device device) = 0;
    // data[0] is the report id; result: bytes written or -1.
    virtual int write(Device device, const std::uint8_t *data, int length) = 0;
    // Get-report request for the input report whose id is in buffer[0];
    // result: bytes received including the id byte, or -1.
    virtual int getInputReport(Device device, std::uint8_t *buffer, int length) = 0;
    // One queued input report (port bytes, no id) without waiting: its
    // length, 0 when none is queued, -1 when the device is gone.
    virtual int readQueued(Device device, std::uint8_t *buffer, int length) = 0;
    virtual QString serialNumber(Device device) = 0;
};

#ifdef ZOR_HAVE_HIDAPI
std::unique_ptr<HidCalls> hidapiCalls();
#endif

class HidApiUnit : public UnitLibrary
{
    Q_OBJECT
public:
    using Clock = std::function<double()>;
    static constexpr double kRescanIntervalMs = 500.0;

    // An empty clock uses a steady clock of its own.
    explicit HidApiUnit(std::unique_ptr<HidCalls> calls, Clock clock = {}, QObject *parent = nullptr);
    ~HidApiUnit() override;

    Handle openUnits() override;
    Handle unitHandle(int number) override;
    std::uint16_t productId(Handle handle) override;
    int writeReport(Handle handle, int pipe, const std::uint8_t *report, int length) override;
    bool readPinsImmediate(Handle handle, std::uint32_t *value) override;
    QString serialNumber(Handle handle) override;
    int unitCount() override;
    void closeUnits(Handle handle) override;

    bool holdsDevice() const { return device_ != nullptr; }

private:
    bool valid(Handle handle) const { return handle != 0 && handle == handle_ && device_; }
    void scan();
    bool drainQueue();
    void drop();

    std::unique_ptr<HidCalls> calls_;
    Clock clock_;
    HidCalls::Device device_ = nullptr;
    Handle handle_ = 0;
    Handle lastHandle_ = 0;
    std::uint16_t product_ = 0;
    QString serial_;
    int units_ = 0;
    bool scanned_ = false;
    double lastScanMs_ = 0.0;
    bool pinsKnown_ = false;
    std::uint32_t pins_ = 0xffffffff;
};

} // namespace unit
