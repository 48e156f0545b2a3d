# The Debian package, built by CPack from what cmake/install.cmake installs:
# the program, its manual page, the run-time libraries with their public
# headers, and the CMake package files, all in one package under /usr.
#
#     make package      (or: cmake --build <build> --target package)
#
# gives <build>/use-seq-search_<version>_<arch>.deb. Working out the
# package's dependencies on the C and C++ run-time libraries needs
# dpkg-shlibdeps (Debian's dpkg-dev).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(USE_SEQ_SEARCH_PACKAGE_CONTACT "use_seq_search maintainers <maintainers@use-seq-search.invalid>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT ${USE_SEQ_SEARCH_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "sequential search over a short list of integers, and its run-time")
set(CPACK_PACKAGE_DESCRIPTION
  "use_seq_search asks for up to ten integers and a value, and reports the
position at which the value first stands in the list.
Its run-time comes with it as static libraries, headers and a CMake package
(find_package(use_seq_search)): line-oriented text files over the standard
streams, integer text input and output with a full literal syntax, and
failure reporting that ends a run with a termination report.")
# The program is stripped; the static libraries keep their debug information.
set(CPACK_STRIP_FILES ON)

# Debian package names take no underscores.
set(CPACK_DEBIAN_PACKAGE_NAME use-seq-search)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
