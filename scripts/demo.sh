#!/usr/bin/env bash
# Builds and starts the demo application on its embedded SQLite database (kelsec-demo.db).
# Extra arguments go to kelsec-demo, e.g. scripts/demo.sh --sample-data --port 8080
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
scripts/build.sh build -DKELSEC_BENCHMARKS=OFF
exec build/bin/kelsec-demo "$@"
