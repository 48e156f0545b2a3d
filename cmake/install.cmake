# Installing the program and its run-time, and exporting the run-time as a
# CMake package, so that another project writes
#
#     find_package(use_seq_search 1.0 REQUIRED)
#     target_link_libraries(app PRIVATE use_seq_search::text_io)
#
# and gets the same targets, include directories and compile requirements
# as code inside this tree (where use_seq_search::<name> are aliases).
#
# Installed under the prefix:
#   bin/use_seq_search                     the program
#   share/man/man1/use_seq_search.1        its manual page
#   lib/use_seq_search/lib<name>.a         the libraries
#   include/use_seq_search/<folder>/*.hpp  their public headers, in the
#                                          folders platform, failures,
#                                          text_io, runtime and seq_search
#   lib/cmake/use_seq_search/              the package configuration
#
# The libraries and header folders keep their short in-tree names (a
# consumer includes "failures/runtime.hpp" as the tree does), so they go one
# folder down: names such as libfailures.a or platform/stream.hpp are too
# general to stand directly in /usr/lib and /usr/include.
include_guard(GLOBAL)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The libraries, bottom first: the platform seam that both the failure layer
# and the text layer rest on, then the layers, and runtime::run above them.
set(use_seq_search_libraries platform_stream failures text_io runtime seq_search)

set(use_seq_search_library_dir ${CMAKE_INSTALL_LIBDIR}/use_seq_search)
set(use_seq_search_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/use_seq_search)
set(use_seq_search_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/use_seq_search)


install(TARGETS ${use_seq_search_libraries}
  EXPORT use_seq_search_targets
  ARCHIVE DESTINATION ${use_seq_search_library_dir}
  LIBRARY DESTINATION ${use_seq_search_library_dir}
  INCLUDES DESTINATION ${use_seq_search_include_dir})
# The program is exported too (use_seq_search::use_seq_search), so that a
# consumer's tests can find and run the installed program.
install(TARGETS use_seq_search
  EXPORT use_seq_search_targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public headers, folder by folder; src/ stays in the tree. The text
# library's headers come from two folders (files/ and integer/) that share
# the include/text_io/ directory.
foreach(public_headers IN ITEMS
    text_io/platform/include
    failures/include
    text_io/files/include
    text_io/integer/include
    runtime/include
    dialogue/include)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${public_headers}/
    DESTINATION ${use_seq_search_include_dir}
    FILES_MATCHING PATTERN "*.hpp")
endforeach()

install(EXPORT use_seq_search_targets
  NAMESPACE use_seq_search::
  FILE use_seq_search-targets.cmake
  DESTINATION ${use_seq_search_config_dir})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/use_seq_search-config.cmake.in
  ${PROJECT_BINARY_DIR}/use_seq_search-config.cmake
  INSTALL_DESTINATION ${use_seq_search_config_dir})
# Minor releases add to the interface, a new major one may change it.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/use_seq_search-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/use_seq_search-config.cmake
  ${PROJECT_BINARY_DIR}/use_seq_search-config-version.cmake
  DESTINATION ${use_seq_search_config_dir})

install(FILES ${PROJECT_SOURCE_DIR}/doc/use_seq_search.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
