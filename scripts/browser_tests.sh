#!/usr/bin/env bash
# Runs the browser tests of tests/e2e in Chromium, one at a time, against the programs of a built
# tree: scripts/browser_tests.sh BIN_DIR EXAMPLE_PROGRAM (the installed example's settings-site).
# Ends with its wall time, for a caller that runs it alongside other work.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
cd "$root/tests/e2e"
npm ci --no-audit --no-fund --silent
status=0
KELSEC_BIN="$1" KELSEC_EXAMPLE_BIN="$2" node --test --test-concurrency=1 || status=$?
echo "(browser tests: $(( SECONDS - start )) s wall)"
exit "$status"
