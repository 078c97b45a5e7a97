#!/usr/bin/env bash
# Builds and runs a program against the installed run-time package found through pkg-config alone
# (PKG_CONFIG_PATH pointing at the installed kelsec.pc): scripts/check_pkg_config.sh DIR
set -euo pipefail
dir="$1"
mkdir -p "$dir"
cat > "$dir/main.cpp" <<'CPP'
#include <iostream>

#include "core_interface/security_manager.h"
#include "package/package_units.h"
#include "rtl/package_loader.h"

int main() {
  const TPackageHandle package = LoadUnits(KelsecPackageUnits());
  TkelSecurityManager manager(nullptr);
  std::cout << "kelsec " << manager.Version() << " through pkg-config\n";
  UnloadUnits(package);
}
CPP
# shellcheck disable=SC2046
g++ -o "$dir/pkg-config-check" "$dir/main.cpp" $(pkg-config --cflags --libs kelsec)
"$dir/pkg-config-check"
