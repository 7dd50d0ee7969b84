/*
 * Writes output values through a UnitLibrary handle and scopes each access: UnitAccess opens the
 * units into its owner, lends unit 1's handle to the writer for writes and the serial number,
 * reads pins through the owner, and only the owner closes.
 */
#include "unit/iowarrior.h"

namespace unit {

void IOWarrior::Close()
{
    if (handle != 0 && borrowed == 0) {
        library_->closeUnits(handle);
        handle = 0;
    }
}

std::int32_t IOWarrior::Write(std::uint32_t value)
{
    // Report id 0, then ports 0 to 3; kShowSingle 0xff86ffff gives 00 ff ff 86 ff.
    const std::uint8_t report[5] = {0, std::uint8_t(value), std::uint8_t(value >> 8),
                                    std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    if (productId == 0)
        productId = library_->productId(handle);
    switch (productId) {
    case kProductIoWarrior40:
        return library_->writeReport(handle, 0, report, 5);
    case kProductIoWarrior24:
        return library_->writeReport(handle, 0, report, 3);
    default:
        return 0;
    }
}

UnitAccess::UnitAccess(UnitLibrary &library)
    : library_(library), owner_(library), writer_(library)
{
    owner_.handle = library_.openUnits();
    if (owner_.handle != 0) {
        writer_.handle = library_.unitHandle(1);
        // Borrowed, so the writer's Close leaves the handle to the owner.
        writer_.borrowed = 1;
    }
}

void UnitAccess::readInput(std::uint32_t &inputWord)
{
    library_.readPinsImmediate(owner_.handle, &inputWord);
}

QString UnitAccess::serialNumber()
{
    return library_.serialNumber(writer_.handle);
}

int UnitAccess::unitCount()
{
    return library_.unitCount();
}

} // namespace unit
