# The library layers, declared one way. Each layer is a static library with
# an alias use_seq_search::<name> (the name that the installed CMake package
# gives it too), its public headers under one or more include folders (what
# a program that links the installed package includes), its internal
# headers under one or more internal folders (what the layers above see in
# the build, never installed: records, the platform seam, start-up and
# shut-down steps, the engines), the strict warning set on its own sources,
# C++20 asked of everything that links it, and its tests in a subfolder.
# A public and an internal folder of a layer hold their headers under the
# same prefix ("failures/failure.hpp", "failures/raise.hpp"), so that an
# include reads the same whichever face the header belongs to.
#
# Every layer is also registered, in the order the layers are added (bottom
# first), in two global properties: USE_SEQ_SEARCH_LAYERS, the libraries,
# and USE_SEQ_SEARCH_PUBLIC_INCLUDE_DIRECTORIES, their public include
# folders. Install (cmake/install.cmake) installs those libraries and the
# headers of those folders, and the compile checks (tests/compile) compile
# the headers' examples and the layers' must-not-compile cases. A layer
# added here is installed and checked without another list to update.
include_guard(GLOBAL)

# The options that keep a handler around a call to a function that cannot
# raise anything as far as the optimizer sees: a function that only calls
# itself, or calls only functions that call back into it, and touches only
# its own frame would be marked as raising nothing and the handlers around
# its calls dropped; yet its stack can run out, and that fault must reach
# them. g++ draws that conclusion in two passes (the early local one also
# for self-recursion, and the pure-const one across functions that call
# each other), turned off here; clang draws it in its attribute inference,
# turned off the same way. g++ notes the disabled pass on every
# compilation ("disable pass tree-nothrow"), and no option silences it.
#
# A program takes them by choice, through use_seq_search::recursion_faults
# (failures/CMakeLists.txt) or the pkg-config file's variables, which are
# written from these lists. The layers are built with them, so that a fault
# in such a program crosses the run-time's frames as it crosses the
# program's own; they do not pass them on.
set(USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_GNU -fno-ipa-pure-const -fdisable-tree-nothrow)
set(USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_CLANG -mllvm -disable-nounwind-inference)
# For a target, the options of the compiler in use. clang's pair stays one
# option (SHELL:), so that CMake's removal of repeated options cannot take
# its -mllvm away when another option brings one too.
string(REPLACE ";" " " use_seq_search_clang_options "${USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_CLANG}")
set(USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS
  "$<$<CXX_COMPILER_ID:GNU>:${USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS_GNU}>"
  "$<$<CXX_COMPILER_ID:Clang>:SHELL:${use_seq_search_clang_options}>")
unset(use_seq_search_clang_options)

# use_seq_search_add_layer(<name>
#   SOURCES <file>...
#   [PUBLIC_INCLUDE_DIRECTORIES <dir>...]   include when not given and it exists
#   [INTERNAL_INCLUDE_DIRECTORIES <dir>...] internal when not given and it exists
#   [PRIVATE_INCLUDE_DIRECTORIES <dir>...]  headers shared inside the layer
#   [LINK <target>...]                      the layers below, linked PUBLIC
#   [TESTS <dir>...])                       tests when not given
#
# Folders are relative to the calling CMakeLists.txt. The test folders are
# added only when the tests are built, and a default `tests` only if the
# layer has one.
function(use_seq_search_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer ""  ""
                        "SOURCES;PUBLIC_INCLUDE_DIRECTORIES;INTERNAL_INCLUDE_DIRECTORIES;PRIVATE_INCLUDE_DIRECTORIES;LINK;TESTS")
  if(NOT layer_SOURCES OR layer_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "use_seq_search_add_layer(${name}): SOURCES is required; "
                        "not understood: ${layer_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT layer_PUBLIC_INCLUDE_DIRECTORIES AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    set(layer_PUBLIC_INCLUDE_DIRECTORIES include)
  endif()
  if(NOT layer_INTERNAL_INCLUDE_DIRECTORIES AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    set(layer_INTERNAL_INCLUDE_DIRECTORIES internal)
  endif()

  add_library(${name} ${layer_SOURCES})
  add_library(use_seq_search::${name} ALIAS ${name})
  foreach(folder IN LISTS layer_PUBLIC_INCLUDE_DIRECTORIES)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    # Inside the tree only: the install gives its own include folder.
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${folder}>)
    set_property(GLOBAL APPEND PROPERTY USE_SEQ_SEARCH_PUBLIC_INCLUDE_DIRECTORIES ${folder})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY USE_SEQ_SEARCH_LAYERS ${name})
  foreach(folder IN LISTS layer_INTERNAL_INCLUDE_DIRECTORIES)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    # Seen by the layers above and the tests, in the build only.
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${folder}>)
    set_property(GLOBAL APPEND PROPERTY USE_SEQ_SEARCH_INTERNAL_INCLUDE_DIRECTORIES ${folder})
  endforeach()
  foreach(folder IN LISTS layer_PRIVATE_INCLUDE_DIRECTORIES)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    target_include_directories(${name} PRIVATE ${folder})
  endforeach()
  target_link_libraries(${name} PUBLIC ${layer_LINK} PRIVATE $<BUILD_INTERFACE:project_warnings>)
  target_compile_options(${name} PRIVATE ${USE_SEQ_SEARCH_RECURSION_FAULT_OPTIONS})
  # The public headers use C++20 ([[likely]], concepts, std::span).
  target_compile_features(${name} PUBLIC cxx_std_20)

  if(USE_SEQ_SEARCH_TESTS)
    if(NOT layer_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
      set(layer_TESTS tests)
    endif()
    foreach(folder IN LISTS layer_TESTS)
      add_subdirectory(${folder})
    endforeach()
  endif()
endfunction()
