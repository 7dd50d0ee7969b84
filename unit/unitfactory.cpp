#include "unit/unitfactory.h"

#include "unit/hidapiunit.h"
#include "unit/linuxiowarrior.h"

namespace unit {

namespace {
#if !defined(__linux__) && !defined(ZOR_HAVE_HIDAPI)
// Built without any way to reach the chip: a library that never finds a unit.
class AbsentUnit : public UnitLibrary
{
public:
    Handle openUnits() override { return 0; }
    Handle unitHandle(int) override { return 0; }
    std::uint16_t productId(Handle) override { return 0; }
    int writeReport(Handle, int, const std::uint8_t *, int) override { return 0; }
    bool readPinsImmediate(Handle, std::uint32_t *) override { return false; }
    QString serialNumber(Handle) override { return {}; }
    int unitCount() override { return 0; }
    void closeUnits(Handle) override {}
};
#endif
} // namespace

std::unique_ptr<UnitLibrary> createRealUnit()
{
#if defined(__linux__)
    // The kernel driver; hidapi only while the driver has no device node.
    auto unit = std::make_unique<LinuxIoWarrior>(kernelDriverCalls());
#if defined(ZOR_HAVE_HIDAPI)
    unit->setFallback(std::make_unique<HidApiUnit>(hidapiCalls()));
#endif
    return unit;
#elif defined(ZOR_HAVE_HIDAPI)
    return std::make_unique<HidApiUnit>(hidapiCalls());
#else
    return std::make_unique<AbsentUnit>();
#endif
}

} // namespace unit
