#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz for a number of seconds, starting from its checked-in corpus:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]     e.g. scripts/fuzz.sh fuzz_values 600 -jobs=4
#   scripts/fuzz.sh --build [TARGET...]                        builds them (every target if none)
#   scripts/fuzz.sh --built TARGET SECONDS [options...]        runs one built earlier, without make
#   scripts/fuzz.sh --all SECONDS                              builds and runs every target, KELSEC_JOBS
#                                                              at once, one line each (scripts/test.sh)
# Builds the target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ (its own tree). New inputs go to build-fuzz/corpus/TARGET; a failing input is written
# to build-fuzz/findings/ and fails the run. Copy it into tests/fuzz/corpus/TARGET once it is fixed.
# KELSEC_JOBS sets the number of parallel compile jobs (default: 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELSEC_FUZZ_BUILD:-$root/build-fuzz}"
usage="usage: scripts/fuzz.sh [--built] TARGET SECONDS [libFuzzer options...] | --build [TARGET...] | --all SECONDS"
all_targets() { sed -n 's/^kel_fuzz_target(\([a-z_0-9]*\).*/\1/p' "$root/tests/fuzz/CMakeLists.txt"; }

build_targets() {
  command -v clang++ >/dev/null || "$root/scripts/setup.sh" --tests
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKELSEC_FUZZ=ON -DKELSEC_BENCHMARKS=OFF >/dev/null
  fi
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] ||
    mapfile -t targets < <(all_targets)
  cmake --build "$build" -j "${KELSEC_JOBS:-4}" --target "${targets[@]}" >/dev/null
}

# run_one TARGET SECONDS: the target's output goes to build-fuzz/TARGET.log; prints its number of
# runs, or on a finding the end of its log, and fails.
run_one() {
  local log="$build/$1.log"
  if "$0" --built "$1" "$2" > "$log" 2>&1; then
    echo "$1: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | awk '{n += $2} END {print n}') runs, no finding"
  else
    tail -n 60 "$log"; echo "$1: finding, input in $build/findings/"; return 1
  fi
}

case "${1:-}" in
  --build) shift; build_targets "$@"; exit 0 ;;
  --all)
    seconds="${2:?$usage}"
    build_targets
    export -f run_one; export build
    all_targets | xargs -P "${KELSEC_JOBS:-4}" -I{} bash -c 'run_one "$@"' "$0" {} "$seconds"
    exit ;;
  --built) shift; target="${1:?$usage}" ;;
  *) target="${1:?$usage}"; build_targets "$target" ;;
esac
seconds="${2:?$usage}"
shift 2
seeds="$root/tests/fuzz/corpus/$target"
mkdir -p "$build/corpus/$target" "$build/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd "$build"  # with -jobs, libFuzzer writes its fuzz-N.log files here
"$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/findings/$target-" "$@" "$build/corpus/$target" "$seeds"
