#!/usr/bin/env bash
# Longer runs than scripts/test.sh gives: every test program under ThreadSanitizer (scripts/test.sh
# runs those whose tests run threads; any report fails the run), then every fuzz target for
# KELSEC_FUZZ_SECONDS (600) each, KELSEC_JOBS at once.
# KELSEC_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
source "$(dirname "$0")/test_stages.sh"

stage "build under ThreadSanitizer"
scripts/build.sh build-tsan -DKELSEC_WERROR=ON -DKELSEC_TSAN=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF -DKELSEC_DESIGNER=OFF "${tsan_tree_flags[@]}"
stage "every test program under ThreadSanitizer"
# Not the tests that open real Qt windows: Debian's Qt is not built with ThreadSanitizer, which then
# reports the hand-offs between Qt's own threads as races.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest_fixed_layout build-tsan \
  -E '^(kel_(design_drawing|designer_gui)_tests|Drawing\..*)$'

stage "fuzz targets of tests/fuzz, ${KELSEC_FUZZ_SECONDS:-600} s each, $KELSEC_JOBS at once (clang, libFuzzer, ASan, UBSan)"
scripts/fuzz.sh --all "${KELSEC_FUZZ_SECONDS:-600}"
