// The package's unit table: each unit with its initialisation and finalisation, in the order the
// host's loader runs them. The shared library exports it as "kelPackageUnits", and beside it the
// design-time entry point "Register" (uIWSecuReg's Register, a void function of no arguments).
#pragma once

#include <span>

#include "rtl/package_loader.h"

std::span<const TUnitEntry> KelsecPackageUnits();
