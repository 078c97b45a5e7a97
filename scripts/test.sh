#!/usr/bin/env bash
# Builds and runs every test: the unit and HTTP tests, the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer and under ThreadSanitizer (any report fails the run), then the
# browser tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh --browser
# The desktop tests draw real Qt dialogs; Qt's offscreen platform needs no display.
export QT_QPA_PLATFORM=offscreen

echo "== build and unit tests"
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

echo "== administrators at once against kelsec-demo over HTTP: the database equals the model, also after kill -9"
build/bin/kel_admin_load --sessions 8 --actions 40
build/bin/kel_admin_load --sessions 8 --actions 120 --kills 3

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DKELSEC_SANITIZE=ON -DKELSEC_BENCHMARKS=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j "$(nproc)")

echo "== unit and HTTP tests under ThreadSanitizer"
scripts/build.sh build-tsan -DKELSEC_TSAN=ON -DKELSEC_BENCHMARKS=OFF
# setarch -R: TSan's shadow memory needs the fixed layout that address randomisation breaks on
# newer kernels.
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
   setarch "$(uname -m)" -R ctest --output-on-failure -j "$(nproc)")

echo "== fuzz targets of tests/fuzz, ${KELSEC_FUZZ_SECONDS:-30} s each (clang, libFuzzer, ASan, UBSan)"
mkdir -p build-fuzz
for target in $(sed -n 's/^kel_fuzz_target(\([a-z_0-9]*\).*/\1/p' tests/fuzz/CMakeLists.txt); do
  if scripts/fuzz.sh "$target" "${KELSEC_FUZZ_SECONDS:-30}" > "build-fuzz/$target.log" 2>&1; then
    echo "$target: $(grep -o 'number_of_executed_units: [0-9]*' "build-fuzz/$target.log" | awk '{n += $2} END {print n}') runs, no finding"
  else
    tail -n 60 "build-fuzz/$target.log"; exit 1
  fi
done

if [ -f tests/e2e/package.json ]; then
  echo "== browser tests"
  (cd tests/e2e && npm ci --no-audit --no-fund --silent && KELSEC_BIN="$root/build/bin" node --test --test-concurrency=1)
fi
