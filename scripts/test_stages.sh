# Sourced by scripts/test.sh and scripts/test_long.sh: installs what the tests need, then gives
# stage NAME (each stage ends with its wall time and the CPU time, user + system, of what it ran),
# run_ctest DIR [ctest options...] and the flags of the sanitizer trees.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export KELSEC_JOBS="${KELSEC_JOBS:-$(nproc)}"
scripts/setup.sh --tests --browser
# The desktop tests draw real Qt dialogs; Qt's offscreen platform needs no display.
export QT_QPA_PLATFORM=offscreen

ticks="$(getconf CLK_TCK)"
cpu_ticks() { local f; read -ra f < /proc/$$/stat; echo $(( f[15] + f[16] )); }
stage_name=""
end_stage() {
  [ -n "$stage_name" ] || return 0
  local cpu=$(( $(cpu_ticks) - stage_cpu ))
  printf '== %s: %d s wall, %d s CPU\n' "$stage_name" $(( SECONDS - stage_start )) $(( cpu / ticks ))
}
stage() { end_stage; stage_name="$*"; stage_start=$SECONDS; stage_cpu=$(cpu_ticks); echo "== $*"; }
trap end_stage EXIT

# The sanitizer trees build with line tables only (a report still names file and line), the
# ThreadSanitizer tree at -O1 and the clang tree at -O0: the sanitizers make the Beast and Asio code
# several times slower to compile, clang's at -O1 almost three times slower than at -O0. At -O0
# most of clang's time goes to reading headers, so that tree precompiles them (KELSEC_PCH).
tsan_tree_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
clang_tree_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DKELSEC_PCH=ON)
run_ctest() { (cd "$1" && shift && ctest --output-on-failure -j "$KELSEC_JOBS" "$@"); }
# The same without address randomisation (ThreadSanitizer's shadow memory needs a fixed layout).
run_ctest_fixed_layout() { (cd "$1" && shift && setarch "$(uname -m)" -R ctest --output-on-failure -j "$KELSEC_JOBS" "$@"); }
