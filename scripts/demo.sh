#!/usr/bin/env bash
# Builds and starts the demo application on its embedded SQLite database (kelsec-demo.db in the
# folder it is started from, as is a relative --db). Extra arguments go to kelsec-demo, e.g.
# scripts/demo.sh --sample-data --port 8080
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
scripts/build.sh build -DKELSEC_BENCHMARKS=OFF
cd "$here"
exec "$root/build/bin/kelsec-demo" "$@"
