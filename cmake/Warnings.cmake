# kel_warnings(TARGET): the warning set the project's own code compiles clean under; errors only
# with KELSEC_WERROR, which CI and scripts/test.sh turn on, so a user's build never fails on a
# warning that another compiler adds. Every target of the project's own code comes through here, so
# it also takes the precompiled headers (KELSEC_PCH) here.
function(kel_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor
    -Woverloaded-virtual
    # GCC 12 at -O3 (Release) reports a false -Wrestrict inside std::string's _M_replace when a
    # string is built from a literal and another string (GCC bug 105329); only there is it off.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict>
    $<$<BOOL:${KELSEC_WERROR}>:-Werror>)
  kel_precompile_headers(${target})
endfunction()
