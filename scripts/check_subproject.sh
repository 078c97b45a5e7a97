#!/usr/bin/env bash
# Checks what a project that adds this tree with add_subdirectory gets: configures tests/consumer
# that way in DIR and fails when the configured build holds a test, a benchmark, the demo or
# -Werror, or looked for GoogleTest, Google Benchmark or CLI11:
# scripts/check_subproject.sh DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root/tests/consumer" -B "$dir" -G "Unix Makefiles" -DKELSEC_SOURCE_DIR="$root" "$@" >/dev/null

failures=()
targets="$(cmake --build "$dir" --target help)"
grep -q 'kelsec-consumer' <<<"$targets" || failures+=("no target kelsec-consumer")
grep -q '\bkelsec$' <<<"$targets" || failures+=("no target kelsec")
extra="$(grep -E '_tests$|_bench$|test_support|testserver|load_driver|kelsec-demo|gtest|benchmark' <<<"$targets" || true)"
[ -z "$extra" ] || failures+=("targets for kelsec's own development: $(tr -d '.' <<<"$extra" | xargs)")
looked="$(grep -oE '^(GTest|GTEST|gtest|benchmark|CLI11)[A-Za-z_]*' "$dir/CMakeCache.txt" | sort -u | xargs || true)"
[ -z "$looked" ] || failures+=("looked for the tests', benchmarks' or demo's packages: $looked")
! grep -rlq --include=flags.make -e '-Werror' "$dir" || failures+=("compiles with -Werror")
[ -z "$(find "$dir" -name CTestTestfile.cmake)" ] || failures+=("declares tests")

if [ ${#failures[@]} -gt 0 ]; then
  printf 'As a sub-project: %s\n' "${failures[@]}"
  exit 1
fi
echo "As a sub-project the tree gives its libraries and nothing of its own development"
