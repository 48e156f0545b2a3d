# The fuzz build's settings, all of them (USE_SEQ_SEARCH_FUZZERS, `make
# fuzz`), included by the top level before the layers so that they reach
# every target of the build.
#
# Every translation unit carries libFuzzer's coverage instrumentation
# (fuzzer-no-link), so that the engine sees the code under test, and the
# address and undefined-behaviour sanitizers, which stop at the first
# finding; every program links the sanitizers' run-time. The fuzz targets
# link fuzz_engine as well, which brings libFuzzer's main. libFuzzer is
# clang's: with another compiler nothing is set, and fuzz/ builds only the
# reference model.
include_guard(GLOBAL)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "fuzz: the libFuzzer targets need clang; only the model is built")
  return()
endif()

set(use_seq_search_fuzz_sanitizers address,undefined)
add_compile_options(-fsanitize=${use_seq_search_fuzz_sanitizers},fuzzer-no-link
                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=${use_seq_search_fuzz_sanitizers})

add_library(fuzz_engine INTERFACE)
target_compile_options(fuzz_engine INTERFACE -fsanitize=fuzzer)
target_link_options(fuzz_engine INTERFACE -fsanitize=fuzzer)
