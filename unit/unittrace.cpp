#include "unit/unittrace.h"

namespace unit {
UnitTrace::UnitTrace(VirtualUnit &, const ProgramClock &, QObject *parent) : QObject(parent) {}
} // namespace unit
