#include "unit/hidapiunit.h"

#include "unit/pinword.h"

#include <algorithm>

#ifdef ZOR_HAVE_HIDAPI
#include <hidapi.h>
#endif

namespace unit {

namespace {

// Port bytes of the pin interface: four on an IO-Warrior 40, two on a 24.
int portCount(std::uint16_t product)
{
    return product == kProductIoWarrior24 ? 2 : 4;
}

#ifdef ZOR_HAVE_HIDAPI

class RealHidCalls : public HidCalls
{
public:
    ~RealHidCalls() override
    {
        if (initialised_)
            hid_exit();
    }

    QVector<HidInterfaceEntry> enumerate(std::uint16_t vendorId) override
    {
        QVector<HidInterfaceEntry> entries;
        if (!initialise())
            return entries;
        hid_device_info *list = hid_enumerate(vendorId, 0);
        for (const hid_device_info *info = list; info; info = info->next) {
            HidInterfaceEntry entry;
            entry.path = QByteArray(info->path);
            entry.productId = info->product_id;
            entry.interfaceNumber = info->interface_number;
            if (info->serial_number)
                entry.serial = QString::fromWCharArray(info->serial_number);
            entries << entry;
        }
        hid_free_enumeration(list);
        return entries;
    }

    Device open(const QByteArray &path) override
    {
        return initialise() ? hid_open_path(path.constData()) : nullptr;
    }

    void close(Device device) override { hid_close(static_cast<hid_device *>(device)); }

    int write(Device device, const std::uint8_t *data, int length) override
    {
        return hid_write(static_cast<hid_device *>(device), data, std::size_t(length));
    }

    int getInputReport(Device device, std::uint8_t *buffer, int length) override
    {
#if defined(HID_API_MAKE_VERSION) && HID_API_VERSION >= HID_API_MAKE_VERSION(0, 10, 0)
        return hid_get_input_report(static_cast<hid_device *>(device), buffer, std::size_t(length));
#else
        Q_UNUSED(device) Q_UNUSED(buffer) Q_UNUSED(length)
        return -1; // older hidapi: the queued input reports must do
#endif
    }

    int readQueued(Device device, std::uint8_t *buffer, int length) override
    {
        return hid_read_timeout(static_cast<hid_device *>(device), buffer, std::size_t(length), 0);
    }

    QString serialNumber(Device device) override
    {
        wchar_t text[32] = {};
        if (hid_get_serial_number_string(static_cast<hid_device *>(device), text, 31) != 0)
            return {};
        return QString::fromWCharArray(text);
    }

private:
    // hidapi starts its USB layer on first use, not at program start.
    bool initialise()
    {
        if (!initialised_)
            initialised_ = hid_init() == 0;
        return initialised_;
    }

    bool initialised_ = false;
};

#endif

} // namespace

#ifdef ZOR_HAVE_HIDAPI
std::unique_ptr<HidCalls> hidapiCalls()
{
    return std::make_unique<RealHidCalls>();
}
#endif

HidApiUnit::HidApiUnit(std::unique_ptr<HidCalls> calls, Clock clock, QObject *parent)
    : UnitLibrary(parent), calls_(std::move(calls)), clock_(clock ? std::move(clock) : Clock(steadyMs))
{
}

HidApiUnit::~HidApiUnit()
{
    if (device_)
        calls_->close(device_);
}

Handle HidApiUnit::openUnits()
{
    if (device_ && drainQueue())
        return handle_;
    const double now = clock_();
    if (!scanned_ || now - lastScanMs_ >= kRescanIntervalMs) {
        scanned_ = true;
        lastScanMs_ = now;
        scan();
    }
    return handle_;
}

void HidApiUnit::scan()
{
    // Interface 0 of each IO-Warrior 40 and 24 is its pin interface;
    // interface 1 (special modes) and the vendor's other devices are passed
    // over.
    units_ = 0;
    const QVector<HidInterfaceEntry> entries = calls_->enumerate(kVendorId);
    for (const HidInterfaceEntry &entry : entries) {
        if (entry.interfaceNumber != 0
            || (entry.productId != kProductIoWarrior40 && entry.productId != kProductIoWarrior24))
            continue;
        ++units_;
        if (device_)
            continue;
        HidCalls::Device device = calls_->open(entry.path);
        if (!device)
            continue;
        device_ = device;
        product_ = entry.productId;
        serial_ = calls_->serialNumber(device);
        if (serial_.isEmpty())
            serial_ = entry.serial;
        handle_ = ++lastHandle_;
        if (handle_ == 0)
            handle_ = ++lastHandle_;
        pinsKnown_ = false;
    }
    if (!device_)
        units_ = 0;
}

Handle HidApiUnit::unitHandle(int number)
{
    return number == 1 && device_ ? handle_ : 0;
}

std::uint16_t HidApiUnit::productId(Handle handle)
{
    return valid(handle) ? product_ : 0;
}

int HidApiUnit::writeReport(Handle handle, int pipe, const std::uint8_t *report, int length)
{
    if (!valid(handle) || pipe != 0 || !report || length < 2 || report[0] != 0)
        return 0;
    // hid_write takes the report with its id in front (0: the chip's reports
    // carry no id) and sends the port bytes as output report 0.
    const int written = calls_->write(device_, report, length);
    if (written < 0) {
        drainQueue(); // drops the device if it is gone
        return 0;
    }
    return written;
}

bool HidApiUnit::readPinsImmediate(Handle handle, std::uint32_t *value)
{
    if (!value || !valid(handle))
        return false;
    if (!drainQueue())
        return false;
    // The current pins at once: a get-report request for input report 0,
    // which the chip answers with its port bytes. The input reports that
    // hidapi queues arrive only when a pin changes, so they serve only when a
    // chip refuses the request.
    const int ports = portCount(product_);
    std::uint8_t buffer[kMaxReport] = {};
    buffer[0] = 0;
    const int received = calls_->getInputReport(device_, buffer, ports + 1);
    if (received > 1) {
        pins_ = pinWord(buffer + 1, std::min(received - 1, ports));
        pinsKnown_ = true;
        *value = pins_;
        return true;
    }
    if (!drainQueue() || !pinsKnown_)
        return false;
    *value = pins_;
    return true;
}

QString HidApiUnit::serialNumber(Handle handle)
{
    return valid(handle) ? serial_ : QString();
}

int HidApiUnit::unitCount()
{
    return device_ ? units_ : 0;
}

void HidApiUnit::closeUnits(Handle)
{
    // The device stays open for the next access.
}

bool HidApiUnit::drainQueue()
{
    // Reading the queue needs no USB transfer; it fails once the device is
    // gone. Bounded: the queue of hidapi is short.
    for (int i = 0; i < 64 && device_; ++i) {
        std::uint8_t buffer[kMaxReport] = {};
        const int received = calls_->readQueued(device_, buffer, kMaxReport);
        if (received == 0)
            break;
        if (received < 0) {
            drop();
            break;
        }
        pins_ = pinWord(buffer, std::min(received, portCount(product_)));
        pinsKnown_ = true;
    }
    return device_ != nullptr;
}

void HidApiUnit::drop()
{
    calls_->close(device_);
    device_ = nullptr;
    handle_ = 0;
    product_ = 0;
    serial_.clear();
    units_ = 0;
    pinsKnown_ = false;
    scanned_ = true;
    lastScanMs_ = clock_();
}

} // namespace unit
