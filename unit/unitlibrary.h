#pragma once
// The eight operations of the I/O unit library. Every backend (the real unit,
// the virtual unit, test fakes) offers exactly these, with the results the
// program relies on. All calls come from the GUI thread.

#include <QObject>
#include <QString>
#include <cstdint>

namespace unit {

using Handle = std::uint32_t;

constexpr std::uint16_t kProductIoWarrior40 = 0x1500;
constexpr std::uint16_t kProductIoWarrior24 = 0x1501;
constexpr std::uint16_t kVendorId = 0x07c0;

class UnitLibrary : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~UnitLibrary() override = default;

    // Opens the attached units: handle of the first unit, 0 when none is attached.
    virtual Handle openUnits() = 0;
    // Handle of a unit by number, counted from 1.
    virtual Handle unitHandle(int number) = 0;
    // 0x1500 = IO-Warrior 40, 0x1501 = IO-Warrior 24; anything else for a zero handle.
    virtual std::uint16_t productId(Handle handle) = 0;
    // Writes one report (report id first) on the given pipe; returns the bytes written.
    virtual int writeReport(Handle handle, int pipe, const std::uint8_t *report, int length) = 0;
    // Reads the pins at once, port 0 in the low byte. Leaves *value unchanged
    // when nothing could be read (a zero handle included).
    virtual bool readPinsImmediate(Handle handle, std::uint32_t *value) = 0;
    // Serial number: eight hexadecimal digits, empty when it cannot be read.
    virtual QString serialNumber(Handle handle) = 0;
    // Number of attached units.
    virtual int unitCount() = 0;
    // Closes the units opened by openUnits().
    virtual void closeUnits(Handle handle) = 0;

    // Whether the backend emits inputChanged() for every change of the
    // pins; if not, the pins must be read often to catch a change quickly.
    virtual bool reportsInputChanges() const { return false; }

signals:
    // Optional: a backend that learns of input changes by itself emits this,
    // so the idle poll reads the sensors at once instead of at its next pass.
    void inputChanged();
};

} // namespace unit
