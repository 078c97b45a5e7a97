#!/usr/bin/env bash
# Builds and starts the demo application on its embedded SQLite database (kelsec-demo.db in the
# folder it is started from, as is a relative --db). Extra arguments go to kelsec-demo, e.g.
# scripts/demo.sh --sample-data --port 8080
# Builds only the libraries and the demo, in a tree of its own (build-demo), so the test build's
# settings stay as they are.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
scripts/build.sh build-demo -DKELSEC_DEMO=ON -DKELSEC_TESTS=OFF -DKELSEC_BENCHMARKS=OFF -DKELSEC_DESIGNER=OFF
cd "$here"
exec "$root/build-demo/bin/kelsec-demo" "$@"
