# What every configuration of this tree sets up, the whole tree's and the
# reference model's on its own (fuzz/model) alike: the language, the strict
# warning set, and how a missing tool is reported.
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# Position-independent code throughout: the installed static libraries link
# into other projects' position-independent programs.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Every target of the project builds clean under the strict warning set.
# The presets and CI make a warning fatal (USE_SEQ_SEARCH_WERROR=ON), so that
# none lands; a plain configure of the tree only shows them, so that a
# newer compiler's new warning does not stop a user's build.
option(USE_SEQ_SEARCH_WERROR "Make every compiler warning an error" OFF)
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<BOOL:${USE_SEQ_SEARCH_WERROR}>:-Werror>)

# What a missing tool leaves out is said in one line at configure time and
# kept in <build>/left-out-<what>.txt, which `make test` and `make bench`
# show in place of running nothing.
function(use_seq_search_left_out what reason)
  message(STATUS "use_seq_search: ${reason}")
  file(WRITE ${CMAKE_BINARY_DIR}/left-out-${what}.txt "${reason}\n")
endfunction()
file(REMOVE ${CMAKE_BINARY_DIR}/left-out-tests.txt ${CMAKE_BINARY_DIR}/left-out-benchmarks.txt)
