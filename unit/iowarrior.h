#pragma once
// IOWarrior: one handle of the I/O unit, and UnitAccess, the open-work-close
// scope that every handler and idle poll uses to touch the unit.

#include "unit/unitlibrary.h"

#include <cstdint>

namespace unit {

class IOWarrior
{
public:
    explicit IOWarrior(UnitLibrary &library) : library_(&library) {}
    ~IOWarrior() { Close(); }
    IOWarrior(const IOWarrior &) = delete;
    IOWarrior &operator=(const IOWarrior &) = delete;

    // Closes the handle unless it is borrowed from another IOWarrior.
    void Close();
    // Writes one output report (five bytes on an IO-Warrior 40, three on a 24,
    // nothing for any other product id); returns the bytes written.
    std::int32_t Write(std::uint32_t value);

    Handle handle = 0;
    std::uint16_t productId = 0; // 0 = not asked yet
    std::uint8_t borrowed = 0;   // 1 = never closed by this object

private:
    UnitLibrary *library_;
};

// The handler pattern: opens the units on construction (the owner), borrows
// the handle of unit 1 for writes and the serial number (the writer), and
// closes the units once, when the scope ends.
class UnitAccess
{
public:
    explicit UnitAccess(UnitLibrary &library);
    UnitAccess(const UnitAccess &) = delete;
    UnitAccess &operator=(const UnitAccess &) = delete;

    bool attached() const { return owner_.handle != 0; }
    // Writes one output report through unit 1; nothing without a unit.
    void write(std::uint32_t value) { writer_.Write(value); }
    // Reads the pin state with the owner's handle into inputWord; a failed
    // read (no unit) leaves it unchanged.
    void readInput(std::uint32_t &inputWord);
    // Eight hexadecimal digits of unit 1.
    QString serialNumber();
    int unitCount();

private:
    UnitLibrary &library_;
    IOWarrior owner_;  // declared first: destroyed last, after the writer
    IOWarrior writer_;
};

} // namespace unit
