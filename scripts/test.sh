#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the include check, the unit and HTTP tests, the
# load and kill runs at small size, the installed package (its headers each compiled alone) used by
# tests/consumer, examples/ and pkg-config, the browser tests (alongside the clang tree's build),
# the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the
# run), the threaded ones under ThreadSanitizer, then the fuzz targets for KELSEC_FUZZ_SECONDS (30)
# each. scripts/test_long.sh runs what takes longer (every test under ThreadSanitizer, long fuzz
# runs). KELSEC_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
source "$(dirname "$0")/test_stages.sh"

# Scratch space of this run (install prefix, consumer builds, the browser tests' output), removed
# at exit, when the browser tests stop too if they still run.
scratch="$(mktemp -d)"
browser_tests=""
trap 'end_stage; [ -z "$browser_tests" ] || kill -- "-$browser_tests" 2>/dev/null; rm -rf "$scratch"' EXIT

stage "includes name their layer"
scripts/check_includes.sh

stage "build"
scripts/build.sh build -DKELSEC_WERROR=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=ON -DKELSEC_DEMO=ON \
  -DKELSEC_DESIGNER=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
stage "unit tests"
run_ctest build

stage "administrators at once against kelsec-demo over HTTP: the database equals the model, also after kill -9, also over two demos on PostgreSQL"
build/bin/kel_admin_load --sessions 8 --actions 40
build/bin/kel_admin_load --sessions 8 --actions 120 --kills 3
build/bin/kel_admin_load --sessions 8 --actions 120 --kills 2 --postgresql 1

stage "the installed package, used by tests/consumer, examples/settings_site and pkg-config"
cmake --install build --prefix "$scratch/prefix" >/dev/null
scripts/check_headers.sh "$scratch/prefix"
cmake -S tests/consumer -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$scratch/consumer" -j "$KELSEC_JOBS"
"$scratch/consumer/kelsec-consumer"
cmake -S examples/settings_site -B "$scratch/example" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$scratch/example" -j "$KELSEC_JOBS"
PKG_CONFIG_PATH="$(find "$scratch/prefix" -name kelsec.pc -printf "%h")" scripts/check_pkg_config.sh "$scratch/pkg-config"
scripts/check_subproject.sh "$scratch/subproject"

# The browser tests drive one Chromium at a time and keep about one core of two busy, so they run
# alongside the clang tree's build (in a process group of their own, to be stopped as one); their
# output is held until they end and then shown, and their failure fails the run, in the stage
# "browser tests" below.
setsid scripts/browser_tests.sh "$root/build/bin" "$scratch/example/settings-site" </dev/null >"$scratch/browser-tests.log" 2>&1 &
browser_tests=$!

# One clang tree serves the sanitizer run and the fuzz targets: the whole tree is built under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's coverage, the tests as well.
# Its fuzz targets are libFuzzer programs, so their corpora run in the fuzz stage below.
stage "build under AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz targets)"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DKELSEC_FUZZ=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF "${clang_tree_flags[@]}"
stage "browser tests (they ran alongside the build above; the time here is what was left to wait)"
status=0
wait "$browser_tests" || status=$?
browser_tests=""
cat "$scratch/browser-tests.log"
[ "$status" -eq 0 ] || { echo "browser tests failed"; exit "$status"; }

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Not the case that uses up every file descriptor: clang's UBSan then cannot open the pipe it probes
# memory with and takes each checked object for one without a valid vptr (it runs in the other trees).
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_ctest build-fuzz -E '^TServerTest\.OutOfDescriptorsTheAcceptLoopBacksOffAndOpenConnectionsAreServed$'

# ThreadSanitizer needs a tree of its own; it builds and runs the programs whose tests run threads:
# the HTTP server, the web engine's sessions and scheduling, the data layer's shared connections.
# Not the Qt windows either way: Debian's Qt is not built with ThreadSanitizer, which then reports
# the hand-offs between Qt's own threads as races.
threaded_tests=(kel_web_http_tests kel_web_tests kel_data_tests)
stage "build ${threaded_tests[*]} under ThreadSanitizer"
scripts/build.sh build-tsan -DKELSEC_WERROR=ON -DKELSEC_TSAN=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF -DKELSEC_DESIGNER=OFF "${tsan_tree_flags[@]}" -- "${threaded_tests[@]}"
stage "unit and HTTP tests of ${threaded_tests[*]} under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest_fixed_layout build-tsan \
  -L "^($(IFS='|'; echo "${threaded_tests[*]}"))\$"

stage "fuzz targets of tests/fuzz, ${KELSEC_FUZZ_SECONDS:-30} s each, $KELSEC_JOBS at once (clang, libFuzzer, ASan, UBSan)"
scripts/fuzz.sh --all "${KELSEC_FUZZ_SECONDS:-30}"
