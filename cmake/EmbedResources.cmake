# kel_embed_resources(TARGET FILES...): compiles the files into TARGET as byte arrays, registered
# at load time under their file names without extension (IW_GFX_user.gif -> "IW_GFX_user"), so
# that FindResource and the layout loader find them. The installed package exports it too, so
# that an application can ship page layouts and images of its own.
set(KEL_GENERATE_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GenerateResources.cmake)
function(kel_embed_resources target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${ARGN}" -P ${KEL_GENERATE_RESOURCES_SCRIPT}
    DEPENDS ${ARGN} ${KEL_GENERATE_RESOURCES_SCRIPT}
    COMMENT "Embedding resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
