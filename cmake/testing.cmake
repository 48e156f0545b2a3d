# The test suites' build: GoogleTest, whether the code carries sanitizer
# instrumentation, and the one way a GoogleTest executable is added and
# registered with ctest. Included by the top level and by the reference
# model's own configuration (fuzz/model).
include_guard(GLOBAL)

option(USE_SEQ_SEARCH_TESTS "Build the test suites" ON)

if(USE_SEQ_SEARCH_TESTS)
  find_package(GTest)
  if(GTest_FOUND)
    enable_testing()
    include(GoogleTest)
  else()
    use_seq_search_left_out(tests
      "the tests are left out: GoogleTest was not found (apt-get install libgtest-dev libgmock-dev)")
    set(USE_SEQ_SEARCH_TESTS OFF)
  endif()
endif()

# USE_SEQ_SEARCH_SANITIZED: ON when the code is compiled with a sanitizer
# that checks memory (address, thread or memory). Such a sanitizer owns the
# C allocator and the allocation functions, so nothing else may replace
# them to count allocations, and every memory access costs several times
# what it costs otherwise. The compiler is asked, with the build's own
# flags, instead of the flags being searched for a word: its answer holds
# however the option reached it. Asked at every configure, so that a build
# folder configured again with other flags gets a fresh answer. The test
# programs see the same answer as test_support::sanitized_build.
#
# USE_SEQ_SEARCH_THREAD_SANITIZED: ON when that sanitizer is the thread
# sanitizer, asked the same way. Its run-time stands between the kernel and
# every signal handler and hooks every function's entry and exit, which
# some fault tests cannot get past (test_support::thread_sanitized_build).
function(use_seq_search_find_sanitizer)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
  set(CMAKE_REQUIRED_QUIET ON)
  unset(use_seq_search_memory_sanitizer CACHE)
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles([[
    #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #elif defined(__has_feature)
    #  if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
    #    if !__has_feature(memory_sanitizer)
    #      error "no memory-checking sanitizer"
    #    endif
    #  endif
    #else
    #  error "no memory-checking sanitizer"
    #endif
    int main() { return 0; }
    ]] use_seq_search_memory_sanitizer)
  if(use_seq_search_memory_sanitizer)
    message(STATUS "use_seq_search: sanitized build: allocation counts are skipped, time bounds widened")
    set(USE_SEQ_SEARCH_SANITIZED ON PARENT_SCOPE)
  else()
    set(USE_SEQ_SEARCH_SANITIZED OFF PARENT_SCOPE)
  endif()

  unset(use_seq_search_thread_sanitizer CACHE)
  check_cxx_source_compiles([[
    #if defined(__SANITIZE_THREAD__)
    #elif defined(__has_feature)
    #  if !__has_feature(thread_sanitizer)
    #    error "not the thread sanitizer"
    #  endif
    #else
    #  error "not the thread sanitizer"
    #endif
    int main() { return 0; }
    ]] use_seq_search_thread_sanitizer)
  if(use_seq_search_thread_sanitizer)
    message(STATUS "use_seq_search: thread-sanitized build: stack overflows are not taken")
    set(USE_SEQ_SEARCH_THREAD_SANITIZED ON PARENT_SCOPE)
  else()
    set(USE_SEQ_SEARCH_THREAD_SANITIZED OFF PARENT_SCOPE)
  endif()
endfunction()
if(USE_SEQ_SEARCH_TESTS)
  use_seq_search_find_sanitizer()
endif()

# use_seq_search_test_runs(<executable> <MACRO>=<target>...)
#
# The executable starts the program that each <target> builds: <MACRO> is
# defined in its code as the program's path, and the program is built
# before it.
function(use_seq_search_test_runs executable)
  foreach(started IN LISTS ARGN)
    if(NOT started MATCHES "^([A-Z_]+)=(.+)$")
      message(FATAL_ERROR "use_seq_search_test_runs: \"${started}\" is not <MACRO>=<target>")
    endif()
    target_compile_definitions(${executable} PRIVATE
      ${CMAKE_MATCH_1}="$<TARGET_FILE:${CMAKE_MATCH_2}>")
    add_dependencies(${executable} ${CMAKE_MATCH_2})
  endforeach()
endfunction()

# use_seq_search_add_gtest(<executable>
#   SOURCES <file>...
#   LABEL <label>
#   [LIBRARIES <target>...]         besides GoogleTest's main
#   [INCLUDE_DIRECTORIES <dir>...]  a layer's private headers, under test
#   [RUNS <MACRO>=<target>...]      see use_seq_search_test_runs
#   [TIMEOUT <seconds>]             for each test; 60 when not given
#   [TEST_PREFIX <prefix>])         <executable> when not given
#
# Adds a test executable over GoogleTest's main and registers each of its
# tests with ctest as <prefix>.<Suite>.<Name>, so that `ctest -R <prefix>`
# runs them and `ctest -L <label>` a whole layer. One label only: the
# discovery script cannot pass a list of them on. A parameterized test is
# named by its case name alone, never with the printed parameter: ctest
# pads every line of its output to the longest name, so one long name
# widens them all (.ci/checks/15-test-names.sh holds them to 75 characters).
function(use_seq_search_add_gtest executable)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "LABEL;TIMEOUT;TEST_PREFIX"
                        "SOURCES;LIBRARIES;INCLUDE_DIRECTORIES;RUNS")
  if(NOT test_SOURCES OR NOT test_LABEL OR test_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "use_seq_search_add_gtest(${executable}): SOURCES and LABEL are "
                        "required; not understood: ${test_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT test_TIMEOUT)
    set(test_TIMEOUT 60)
  endif()
  if(NOT test_TEST_PREFIX)
    set(test_TEST_PREFIX ${executable})
  endif()

  add_executable(${executable} ${test_SOURCES})
  target_link_libraries(${executable} PRIVATE ${test_LIBRARIES} GTest::gtest_main
                                              project_warnings)
  if(test_INCLUDE_DIRECTORIES)
    target_include_directories(${executable} PRIVATE ${test_INCLUDE_DIRECTORIES})
  endif()
  use_seq_search_test_runs(${executable} ${test_RUNS})
  gtest_discover_tests(${executable}
    TEST_PREFIX "${test_TEST_PREFIX}."
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${test_LABEL} TIMEOUT ${test_TIMEOUT})
endfunction()
