#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing: scripts/setup.sh [--tests] [--browser]
# --tests adds what the tests, the fuzz targets and the benchmarks need, --browser Chromium and Node
# for the browser tests.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config libsqlite3-dev libsodium-dev libboost1.81-dev nlohmann-json3-dev libcli11-dev
          zlib1g-dev libpq-dev qt6-base-dev libzxcvbn-dev)
browser=false
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang postgresql sqlite3) ;;
    --browser) browser=true ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A machine may carry its own Node.
if $browser; then
  command -v chromium >/dev/null || missing+=(chromium)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
