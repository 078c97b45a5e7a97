// The design-time package's unit table: the run-time units it requires, then its own. The shared
// library exports it as "kelPackageUnits", and beside it the design-time entry point "Register"
// (uIWSecuReg's Register, a void function of no arguments).
#pragma once

#include <span>

#include "rtl/package_loader.h"

std::span<const TUnitEntry> KelsecDesignUnits();
