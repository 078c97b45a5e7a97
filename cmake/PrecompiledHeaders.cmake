# kel_precompile_headers(TARGET): with KELSEC_PCH, a target of three sources or more compiles the
# standard library headers the code base uses everywhere once, as a precompiled header, and so do
# GoogleTest, nlohmann-json and Qt's widgets where the target links them: unoptimised, most of a
# compile is spent reading those headers. Each target has a header of its own, built with its own
# flags (one header shared between targets would need the same flags in all of them).
#
# CI turns it on in the clang tree only: GCC 12 forgets that the headers in a precompiled header
# are system headers when its optimiser warns (false -Warray-bounds inside std::string). And since a
# precompiled header is seen by every source of its target, a source that forgets one of those
# includes still compiles with it: the GCC trees, built without, still catch that.
option(KELSEC_PCH "Compile the widest third-party and standard headers once per target" OFF)

set(kel_pch_standard_headers
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <fstream> <functional> <iostream> <map> <memory> <mutex>
  <optional> <set> <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map> <utility>
  <vector>)

function(kel_precompile_headers target)
  if(NOT KELSEC_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  set(links "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
  target_precompile_headers(${target} PRIVATE ${kel_pch_standard_headers}
    "$<$<IN_LIST:GTest::gtest,${links}>:<gtest/gtest.h$<ANGLE-R>>"
    "$<$<IN_LIST:nlohmann_json::nlohmann_json,${links}>:<nlohmann/json.hpp$<ANGLE-R>>"
    "$<$<IN_LIST:Qt6::Widgets,${links}>:<QApplication$<ANGLE-R>>"
    "$<$<IN_LIST:Qt6::Widgets,${links}>:<QWidget$<ANGLE-R>>"
    "$<$<IN_LIST:Qt6::Widgets,${links}>:<QPainter$<ANGLE-R>>")
endfunction()
