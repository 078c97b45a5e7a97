#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz for a number of seconds, starting from its checked-in corpus:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]     e.g. scripts/fuzz.sh fuzz_values 600 -jobs=4
# Builds the target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ (its own tree). New inputs go to build-fuzz/corpus/TARGET; a failing input is written
# to build-fuzz/findings/ and fails the run. Copy it into tests/fuzz/corpus/TARGET once it is fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]}"
seconds="${2:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]}"
shift 2
build="${KELSEC_FUZZ_BUILD:-$root/build-fuzz}"
command -v clang++ >/dev/null || "$root/scripts/setup.sh" --tests
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELSEC_FUZZ=ON -DKELSEC_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j "${KELSEC_FUZZ_JOBS:-4}" --target "$target" >/dev/null
seeds="$root/tests/fuzz/corpus/$target"
mkdir -p "$build/corpus/$target" "$build/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd "$build"  # with -jobs, libFuzzer writes its fuzz-N.log files here
"$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/findings/$target-" "$@" "$build/corpus/$target" "$seeds"
