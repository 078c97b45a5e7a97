# Install rules and the exported CMake package: find_package(kelsec) gives kelsec::kelsec (the
# run-time package), kelsec::design (the design-time package) and the layer libraries
# (kelsec::rtl, kelsec::data, kelsec::web_http, kelsec::web_engine, kelsec::web_controls,
# kelsec::core, ...); add_subdirectory gives the same names as aliases.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Headers keep their include paths under one prefix: "rtl/component.h" and
# "security/uIWSecDlg.h" are installed as include/kelsec/rtl/component.h and
# include/kelsec/security/uIWSecDlg.h.
set(KELSEC_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kelsec)
set(KELSEC_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelsec)
# Headers generated at configure time ("core_interface/version.h"); an include root of its own.
set(KELSEC_GENERATED_INCLUDEDIR ${PROJECT_BINARY_DIR}/include)

# Installed libraries find each other beside themselves, installed programs in the library folder,
# wherever the tree is installed.
file(RELATIVE_PATH kel_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN" "$ORIGIN/${kel_bin_to_lib}")

# kel_install_library(TARGET EXPORT_NAME HEADERS DIR... [INTERNAL FILE...]): gives TARGET the
# project's soname version, exports it as kelsec::EXPORT_NAME (an alias of the same name in this
# tree) and installs the headers of each DIR at their path from the include root DIR lies under
# (platform/, the generated headers' folder or the project root), except the INTERNAL ones (by
# file name), which only the library's own sources include.
function(kel_install_library target export_name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS;INTERNAL")
  add_library(kelsec::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_compile_features(${target} PUBLIC cxx_std_20)
  install(TARGETS ${target} EXPORT kelsecTargets)
  foreach(dir IN LISTS arg_HEADERS)
    unset(include_path)
    foreach(root ${PROJECT_SOURCE_DIR}/platform ${KELSEC_GENERATED_INCLUDEDIR} ${PROJECT_SOURCE_DIR})
      cmake_path(IS_PREFIX root ${dir} NORMALIZE under_root)
      if(under_root)
        file(RELATIVE_PATH include_path ${root} ${dir})
        break()
      endif()
    endforeach()
    if(NOT DEFINED include_path)
      message(FATAL_ERROR "${target}: header folder ${dir} lies under no include root")
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(internal IN LISTS arg_INTERNAL)
      list(FILTER headers EXCLUDE REGEX "/${internal}$")
    endforeach()
    if(headers)
      install(FILES ${headers} DESTINATION ${KELSEC_INSTALL_INCLUDEDIR}/${include_path})
    endif()
  endforeach()
endfunction()

# kel_install_package(): the package's config, version and targets files, after every library
# has been declared.
function(kel_install_package)
  install(EXPORT kelsecTargets NAMESPACE kelsec:: DESTINATION ${KELSEC_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelsecConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kelsecConfig.cmake INSTALL_DESTINATION ${KELSEC_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelsecConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/kelsecConfig.cmake ${PROJECT_BINARY_DIR}/kelsecConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake ${PROJECT_SOURCE_DIR}/cmake/GenerateResources.cmake
    DESTINATION ${KELSEC_INSTALL_CMAKEDIR})
  # pkg-config's view of the run-time package, for builds that do not use CMake.
  # Relocatable: the prefix is found from the file's own folder, wherever the tree is installed.
  file(RELATIVE_PATH KELSEC_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kelsec.pc.in ${PROJECT_BINARY_DIR}/kelsec.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/kelsec.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
