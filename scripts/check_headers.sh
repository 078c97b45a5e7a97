#!/usr/bin/env bash
# Checks the headers a program using the installed package sees: each one compiles on its own with
# only the installed include root, and none includes Qt, Boost or nlohmann-json, which stay inside
# the libraries. scripts/check_headers.sh PREFIX (where the package was installed).
set -euo pipefail
include="$(cd "$1" && pwd)/include/kelsec"
mapfile -t headers < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
[ ${#headers[@]} -gt 0 ] || { echo "no headers under $include"; exit 1; }

failures=0
if (cd "$include" && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]+|boost/|nlohmann/)' "${headers[@]}"); then
  echo "installed headers above include Qt, Boost or nlohmann-json"
  failures=1
fi
# Each header alone in a translation unit.
compile() {
  printf '#include "%s"\n' "$1" | g++ -std=c++20 -fsyntax-only -x c++ -I "$2" - 2>&1 | sed "s|^|$1: |" | head -n 5
}
export -f compile
errors="$(printf '%s\n' "${headers[@]}" | xargs -P "${KELSEC_JOBS:-$(nproc)}" -I{} bash -c 'compile "$@"' _ {} "$include")"
if [ -n "$errors" ]; then
  echo "$errors"
  echo "installed headers above do not compile on their own"
  failures=1
fi
[ "$failures" -eq 0 ] || exit 1
echo "${#headers[@]} installed headers compile on their own and include no Qt, Boost or nlohmann-json"
