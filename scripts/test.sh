#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the include check, the unit and HTTP tests, the
# installed package (its headers each compiled alone) used by tests/consumer, examples/ and
# pkg-config, the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer and under
# ThreadSanitizer (any report fails the run), the fuzz targets, then the browser tests.
# KELSEC_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export KELSEC_JOBS="${KELSEC_JOBS:-$(nproc)}"
scripts/setup.sh --tests --browser
# The desktop tests draw real Qt dialogs; Qt's offscreen platform needs no display.
export QT_QPA_PLATFORM=offscreen

# Scratch space of this run (install prefix, consumer builds), removed at exit.
scratch="$(mktemp -d)"

# Each stage ends with its wall time and the CPU time (user + system) of the processes it ran.
ticks="$(getconf CLK_TCK)"
cpu_ticks() { local f; read -ra f < /proc/$$/stat; echo $(( f[15] + f[16] )); }
stage_name=""
end_stage() {
  [ -n "$stage_name" ] || return 0
  local cpu=$(( $(cpu_ticks) - stage_cpu ))
  printf '== %s: %d s wall, %d s CPU\n' "$stage_name" $(( SECONDS - stage_start )) $(( cpu / ticks ))
}
stage() { end_stage; stage_name="$*"; stage_start=$SECONDS; stage_cpu=$(cpu_ticks); echo "== $*"; }
trap 'end_stage; rm -rf "$scratch"' EXIT
run_ctest() { (cd "$1" && shift && ctest --output-on-failure -j "$KELSEC_JOBS" "$@"); }
# The same without address randomisation (ThreadSanitizer's shadow memory needs a fixed layout).
run_ctest_fixed_layout() { (cd "$1" && shift && setarch "$(uname -m)" -R ctest --output-on-failure -j "$KELSEC_JOBS" "$@"); }

stage "includes name their layer"
scripts/check_includes.sh

stage "build"
scripts/build.sh build -DKELSEC_WERROR=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=ON -DKELSEC_DEMO=ON \
  -DKELSEC_DESIGNER=ON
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

stage "build under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DKELSEC_WERROR=ON -DKELSEC_SANITIZE=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF
stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_ctest build-asan

stage "build under ThreadSanitizer"
scripts/build.sh build-tsan -DKELSEC_WERROR=ON -DKELSEC_TSAN=ON -DKELSEC_TESTS=ON -DKELSEC_BENCHMARKS=OFF \
  -DKELSEC_DEMO=OFF -DKELSEC_DESIGNER=OFF
stage "unit and HTTP tests under ThreadSanitizer"
# Not the tests that open real Qt windows: Debian's Qt is not built with ThreadSanitizer, which then
# reports the hand-offs between Qt's own threads as races.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest_fixed_layout build-tsan \
  -E '^(kel_(design_drawing|designer_gui)_tests|Drawing\..*)$'

stage "fuzz targets of tests/fuzz, ${KELSEC_FUZZ_SECONDS:-30} s each (clang, libFuzzer, ASan, UBSan)"
mkdir -p build-fuzz
for target in $(sed -n 's/^kel_fuzz_target(\([a-z_0-9]*\).*/\1/p' tests/fuzz/CMakeLists.txt); do
  if scripts/fuzz.sh "$target" "${KELSEC_FUZZ_SECONDS:-30}" > "build-fuzz/$target.log" 2>&1; then
    echo "$target: $(grep -o 'number_of_executed_units: [0-9]*' "build-fuzz/$target.log" | awk '{n += $2} END {print n}') runs, no finding"
  else
    tail -n 60 "build-fuzz/$target.log"; exit 1
  fi
done

stage "browser tests"
(cd tests/e2e && npm ci --no-audit --no-fund --silent &&
  KELSEC_BIN="$root/build/bin" KELSEC_EXAMPLE_BIN="$scratch/example/settings-site" node --test --test-concurrency=1)
