#include "unit/unitfactory.h"

#include "unit/virtualunit.h"

namespace unit {

namespace {
// Until a real backend is built in: a library that never finds a unit.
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
} // namespace

std::unique_ptr<UnitLibrary> createRealUnit()
{
    return std::make_unique<AbsentUnit>();
}

} // namespace unit
