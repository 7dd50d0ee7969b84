#pragma once
// Chooses the unit backend: the virtual unit on request, otherwise the real unit.

#include "unit/unitlibrary.h"

#include <memory>

namespace unit {

// The real unit: the kernel's IO-Warrior driver on Linux, hidapi elsewhere.
std::unique_ptr<UnitLibrary> createRealUnit();

} // namespace unit
