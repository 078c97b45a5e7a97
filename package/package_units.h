// The package's run-time unit table: each unit with its initialisation and finalisation, in the
// order the host's loader runs them. The shared library exports it as "kelPackageUnits".
#pragma once

#include <span>

#include "rtl/package_loader.h"

std::span<const TUnitEntry> KelsecPackageUnits();
