#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the include check, the unit and HTTP tests, the
# load and kill runs at small size, the installed package (its headers each compiled alone) used by
# tests/consumer, examples/ and pkg-config, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run), the fuzz targets for KELSEC_FUZZ_SECONDS
# (30) each, then the browser tests. scripts/test_long.sh runs what takes longer (ThreadSanitizer,
# long fuzz runs). KELSEC_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
source "$(dirname "$0")/test_stages.sh"

# Scratch space of this run (install prefix, consumer builds), removed at exit.
scratch="$(mktemp -d)"
trap 'end_stage; rm -rf "$scratch"' EXIT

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

# One clang tree serves the sanitizer run and the fuzz targets: the whole tree is built under
# AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's coverage, the tests as well.
# Its fuzz targets are libFuzzer programs, so their corpora run in the fuzz stage below.
stage "build under AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz targets)"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DKELSEC_FUZZ=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF "${clang_tree_flags[@]}"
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

stage "browser tests"
(cd tests/e2e && npm ci --no-audit --no-fund --silent &&
  KELSEC_BIN="$root/build/bin" KELSEC_EXAMPLE_BIN="$scratch/example/settings-site" node --test --test-concurrency=1)
