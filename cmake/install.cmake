# Installing the program and its run-time, and exporting the run-time as a
# CMake package and a pkg-config file, so that another project writes
#
#     find_package(use_seq_search 4.0 REQUIRED)
#     target_link_libraries(app PRIVATE use_seq_search::text_io)
#
# and gets the same targets, include directories and compile requirements
# as code inside this tree (where use_seq_search::<name> are aliases), or
# builds with `pkg-config --cflags --libs use_seq_search`.
#
# Installed under the prefix, in two components that become the two Debian
# packages (cmake/package.cmake):
#
#   program
#     bin/use_seq_search                     the program
#     share/man/man1/use_seq_search.1.gz     its manual page
#   development
#     <libdir>/use_seq_search/lib<name>.a    the libraries
#     include/use_seq_search/<folder>/*.hpp  their public headers, in the
#                                            folders platform, failures,
#                                            text_io, runtime and seq_search
#     <libdir>/cmake/use_seq_search/         the package configuration
#     <libdir>/pkgconfig/use_seq_search.pc   the pkg-config file
#
# <libdir> is GNUInstallDirs' choice: lib, or lib/<multiarch triplet> when
# the prefix is /usr on Debian (the package build).
#
# The libraries and header folders keep their short in-tree names (a
# consumer includes "failures/end_of_run.hpp" as the tree does), so they go one
# folder down: names such as libfailures.a or platform/stream.hpp are too
# general to stand directly in /usr/lib and /usr/include.
#
# `cmake --install --strip`, which is how CPack installs, strips the program
# and the libraries the way Debian's dh_strip does: the debug information
# goes, and with it the compiler's .comment and .note notes.
include_guard(GLOBAL)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The libraries, bottom first, as the layers registered themselves
# (cmake/layers.cmake): the platform seam that both the failure layer and
# the text layer rest on, then the layers, and runtime::run above them.
get_property(use_seq_search_libraries GLOBAL PROPERTY USE_SEQ_SEARCH_LAYERS)
get_property(use_seq_search_public_include_dirs GLOBAL PROPERTY
  USE_SEQ_SEARCH_PUBLIC_INCLUDE_DIRECTORIES)

set(use_seq_search_library_dir ${CMAKE_INSTALL_LIBDIR}/use_seq_search)
set(use_seq_search_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/use_seq_search)
set(use_seq_search_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/use_seq_search)
set(use_seq_search_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The run-time: libraries, headers, CMake package, pkg-config file. With the
# libraries goes use_seq_search::recursion_faults, the failure layer with
# the options a program takes by choice (failures/CMakeLists.txt).
install(TARGETS ${use_seq_search_libraries} recursion_faults
  EXPORT use_seq_search_targets
  ARCHIVE DESTINATION ${use_seq_search_library_dir} COMPONENT development
  INCLUDES DESTINATION ${use_seq_search_include_dir})

# The public headers, folder by folder; src/ stays in the tree. A layer may
# have several public folders whose headers share one directory (the text
# library's files/ and integer/ both hold include/text_io/).
foreach(public_headers IN LISTS use_seq_search_public_include_dirs)
  install(DIRECTORY ${public_headers}/
    DESTINATION ${use_seq_search_include_dir}
    COMPONENT development
    FILES_MATCHING PATTERN "*.hpp")
endforeach()

install(EXPORT use_seq_search_targets
  NAMESPACE use_seq_search::
  FILE use_seq_search-targets.cmake
  DESTINATION ${use_seq_search_config_dir}
  COMPONENT development)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/use_seq_search-config.cmake.in
  ${PROJECT_BINARY_DIR}/use_seq_search-config.cmake
  INSTALL_DESTINATION ${use_seq_search_config_dir}
  PATH_VARS CMAKE_INSTALL_BINDIR)
# Minor releases add to the interface, a new major one may change it.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/use_seq_search-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/use_seq_search-config.cmake
  ${PROJECT_BINARY_DIR}/use_seq_search-config-version.cmake
  DESTINATION ${use_seq_search_config_dir}
  COMPONENT development)

# The pkg-config file finds the prefix from where it lies (see its
# comments), so the same file serves /usr, any `cmake --install --prefix`
# and a package unpacked elsewhere. A directory given as an absolute path
# stays one, and makes the prefix absolute too if it is the file's own.
if(IS_ABSOLUTE ${use_seq_search_pkgconfig_dir})
  set(use_seq_search_pkgconfig_prefix ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH use_seq_search_pkgconfig_to_prefix
    /prefix/${use_seq_search_pkgconfig_dir} /prefix)
  string(REGEX REPLACE "/$" "" use_seq_search_pkgconfig_to_prefix ${use_seq_search_pkgconfig_to_prefix})
  set(use_seq_search_pkgconfig_prefix "\${pcfiledir}/${use_seq_search_pkgconfig_to_prefix}")
endif()
foreach(kind IN ITEMS library include)
  if(IS_ABSOLUTE ${use_seq_search_${kind}_dir})
    set(use_seq_search_pkgconfig_${kind}_dir ${use_seq_search_${kind}_dir})
  else()
    set(use_seq_search_pkgconfig_${kind}_dir "\${prefix}/${use_seq_search_${kind}_dir}")
  endif()
endforeach()
# The options a program takes by choice, written from the lists that
# use_seq_search::recursion_faults takes its own from.
string(JOIN " " use_seq_search_recursion_faults_gcc ${USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_GNU})
string(JOIN " " use_seq_search_recursion_faults_clang ${USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_CLANG})
configure_file(${PROJECT_SOURCE_DIR}/packaging/use_seq_search.pc.in
  ${PROJECT_BINARY_DIR}/use_seq_search.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/use_seq_search.pc
  DESTINATION ${use_seq_search_pkgconfig_dir}
  COMPONENT development)

# The program, and nothing for a developer beside it: its imported target
# (use_seq_search::use_seq_search, with which a consumer's tests find and
# run the installed program) is defined by the package configuration, in
# the development package, whenever the program is installed beside it.
install(TARGETS use_seq_search
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# The manual page, compressed as Debian requires, without a name or a time
# stamp in the gzip header (-n) so that every build gives the same bytes.
find_program(USE_SEQ_SEARCH_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/use_seq_search.1.gz
  COMMAND ${USE_SEQ_SEARCH_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/doc/use_seq_search.1
          > ${PROJECT_BINARY_DIR}/use_seq_search.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/use_seq_search.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(use_seq_search_manual_page ALL
  DEPENDS ${PROJECT_BINARY_DIR}/use_seq_search.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/use_seq_search.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT program)

# What --strip does beyond CMake's own strip of the program: the program
# loses the .comment and .note sections too, and the static libraries their
# debug information (a consumer's debugger has no use for it without the
# sources), with deterministic archive headers. The strip tool is the one
# CMake found for the compiler.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:use_seq_search>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT program)
  foreach(library IN LISTS use_seq_search_libraries)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --enable-deterministic-archives
            --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${use_seq_search_library_dir}/$<TARGET_FILE_NAME:${library}>\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()"
      COMPONENT development)
  endforeach()
endif()
