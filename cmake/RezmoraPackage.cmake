# The engine libraries as a CMake package: another project writes find_package(Rezmora) and
# links Rezmora::design, which brings Rezmora::core along. Headers install under
# include/rezmora with their layer folders, so that the package's users include them the way
# the project does ("design/Design.h").

include(CMakePackageConfigHelpers)

set(REZMORA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Rezmora
    CACHE STRING "Where the Rezmora CMake package files are installed, below the prefix")
set(REZMORA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/rezmora)

set(rezmora_exported rezmora_core)
if(TARGET rezmora_design)
  list(APPEND rezmora_exported rezmora_design)
endif()

foreach(target IN LISTS rezmora_exported)
  string(REPLACE "rezmora_" "" layer ${target})
  # Static, yet linked into shared objects: the Python module and the package's users' plugins.
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer} POSITION_INDEPENDENT_CODE ON)
  add_library(Rezmora::${layer} ALIAS ${target})
  # A layer's internal/ headers are its sources' own: none of its installed headers includes them.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/ DESTINATION ${REZMORA_INSTALL_INCLUDEDIR}/${layer}
          COMPONENT development FILES_MATCHING PATTERN "*.h" PATTERN "internal" EXCLUDE)
endforeach()

install(TARGETS ${rezmora_exported} EXPORT RezmoraTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${REZMORA_INSTALL_INCLUDEDIR})
install(EXPORT RezmoraTargets NAMESPACE Rezmora:: DESTINATION ${REZMORA_INSTALL_CMAKEDIR}
        COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/RezmoraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/RezmoraConfig.cmake
  INSTALL_DESTINATION ${REZMORA_INSTALL_CMAKEDIR})
# The engine's interface may still grow within a major version, never shrink.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RezmoraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/RezmoraConfig.cmake ${PROJECT_BINARY_DIR}/RezmoraConfigVersion.cmake
        DESTINATION ${REZMORA_INSTALL_CMAKEDIR} COMPONENT development)
