// What every number benchmark shares: owned C streams, the files it works
// on, how a case is registered and started over, and the per-number
// accounting that the ratio report divides by.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "number_file.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace bench {

struct stream_closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using stream_handle = std::unique_ptr<std::FILE, stream_closer>;

// The number files to read, and a scratch file for the writers; all live in
// the build folder, next to the benchmark program.
struct bench_files {
    std::filesystem::path numbers;
    std::filesystem::path scratch;
    std::filesystem::path numbers_int64;
    std::filesystem::path numbers_uint64;
};

// Registers `run(state)` as the case `name`, timed in milliseconds of wall
// time: the cases that write include the flush of their file.
template <typename Run>
void register_case(const char* name, Run run) {
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Opens `path` in `mode` for a case; when it cannot, stops the case with
// `complaint` and gives no stream.
inline stream_handle open_for_case(benchmark::State& state, const std::filesystem::path& path,
                                   const char* mode, const char* complaint) {
    stream_handle stream(std::fopen(path.c_str(), mode));
    if (!stream) state.SkipWithError(complaint);
    return stream;
}

// Sets a text file record of a case back to the start of its stream, as a
// freshly opened file stands: each iteration reads or writes the same bytes
// with the same counters.
inline void start_over(text_io::Text_AFCB& file) {
    std::rewind(file.stream);
    file.page = 1;
    file.line = 1;
    file.col = 1;
}

// Reports `numbers` handled per iteration: items per second on the console,
// and the `numbers` counter that the ratio report divides each time by.
inline void count_numbers(benchmark::State& state, std::size_t numbers) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(numbers));
    state.counters["numbers"] = static_cast<double>(numbers);
}

// After a writer's timed loop: stops the case with an error unless the
// scratch file holds exactly `expected`, so that a time is only reported for
// output that is right.
inline void check_written(benchmark::State& state, const bench_files& files,
                          const std::string& expected, const char* complaint) {
    if (read_whole_file(files.scratch) != expected) state.SkipWithError(complaint);
}

}  // namespace bench
