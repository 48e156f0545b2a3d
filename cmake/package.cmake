# The Debian packages, built by CPack from what cmake/install.cmake installs,
# one per install component, as Debian splits a program from its
# development files:
#
#   use-seq-search          the program and its manual page (section utils)
#   libuse-seq-search-dev   the run-time's static libraries, headers, CMake
#                           package and pkg-config file (section libdevel)
#
#     make package      (or: cmake --build <build> --target package)
#
# gives <build>/<package>_<version>_<arch>.deb for both. `make package`
# configures the build for them: prefix /usr, so that the libraries go
# under /usr/lib/<multiarch triplet>, and the program linked with the C
# library shared (see failures_static_runtimes_program). The program
# package's dependencies are worked out by dpkg-shlibdeps (dpkg-dev) from
# the shared libraries the program loads. Each package carries in
# /usr/share/doc/<package>/ the copyright file and the changelog
# (packaging/), and the .deb files are checked by lintian in
# .ci/checks/30-package.sh.
#
# The packages are native (the project packages itself): the version is the
# project's, and the changelog's first entry must name it.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(USE_SEQ_SEARCH_PACKAGE_CONTACT "use_seq_search maintainers <maintainers@use-seq-search.invalid>"
  CACHE STRING "Maintainer named in the Debian packages and their changelog")

set(use_seq_search_program_package use-seq-search)
set(use_seq_search_development_package libuse-seq-search-dev)

# The changelog: its first line names the version it describes, which must
# be the one being built. The maintainer's line takes the configured
# contact, and the file is compressed reproducibly as the manual page is.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.in use_seq_search_changelog_head LIMIT_COUNT 1)
if(NOT use_seq_search_changelog_head MATCHES "^${use_seq_search_program_package} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in begins with '${use_seq_search_changelog_head}': "
    "its first entry must be for ${use_seq_search_program_package} ${PROJECT_VERSION}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${USE_SEQ_SEARCH_GZIP} -9n -c ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  COMMENT "Compressing the package changelog"
  VERBATIM)
add_custom_target(use_seq_search_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)

# The files that only a Debian package carries are left out of a plain
# `cmake --install` (EXCLUDE_FROM_ALL) and installed when a component is
# installed by name, as CPack installs each package's.
foreach(component IN ITEMS program development)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${use_seq_search_${component}_package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# What lintian reports on the program that is as meant, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/use-seq-search.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${use_seq_search_program_package}
  COMPONENT program EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_PACKAGE_CONTACT ${USE_SEQ_SEARCH_PACKAGE_CONTACT})
# Installed with --strip: see install.cmake.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Debian package names take no underscores.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${use_seq_search_program_package})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
  "find the first position of a value in a short list of integers
use_seq_search asks for up to ten integers and a value, and reports the
position at which the value first stands in the list. It talks through
standard input and output, line by line; a malformed number is reported
and asked for again.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${use_seq_search_development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SOURCE ${use_seq_search_program_package})
# The archives load nothing themselves: a program links them with the C++
# library whose ABI they were compiled against, that of the g++ that built
# them, as Debian's other C++ development packages depend on it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REGEX MATCH "^[0-9]+" use_seq_search_gcc_major ${CMAKE_CXX_COMPILER_VERSION})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-${use_seq_search_gcc_major}-dev")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "development files for the use_seq_search run-time
The run-time that the program use_seq_search is built on, as static
libraries and C++20 headers: line-oriented text files over the standard
streams, integer text input and output with a full literal syntax, and
failure reporting that turns processor faults into failures and ends a run
with a termination report.

It comes with a CMake package, find_package(use_seq_search), and a
pkg-config file, use_seq_search.")

include(CPack)
