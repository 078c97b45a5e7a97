#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [cmake options...] [-- TARGET...]
# (every target without any named). KELSEC_JOBS sets the number of parallel compile jobs
# (default: every core). A new tree uses Ninja where installed: unlike make, it starts compiling a target's
# sources while the libraries it links are still being built, so two cores stay busy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
options=() targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -eq 0 ] || { shift; targets=(--target "$@"); }
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then options=(-G Ninja "${options[@]}"); fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j "${KELSEC_JOBS:-$(nproc)}" "${targets[@]}"
