// Yardsticks for writing the numbers to a buffered regular file: the C
// library's formatter with and without a line feed, and the fastest
// conversion there is with one block write per number.
#include <charconv>
#include <cstdio>

#include "number_benchmarks.hpp"

namespace bench {
namespace {

// Writes every number with `write_one` to the scratch file, fully buffered
// as a regular file is by default; the flush at the end is timed too.
template <typename Write>
void write_numbers(benchmark::State& state, const number_data& data, const bench_files& files,
                   const std::string& expected, const char* complaint, Write write_one) {
    {
        const stream_handle stream =
            open_for_case(state, files.scratch, "w", "cannot create the scratch file");
        if (!stream) return;
        for (auto _ : state) {
            std::rewind(stream.get());
            for (const std::int32_t value : data.values) write_one(stream.get(), value);
            std::fflush(stream.get());
        }
    }
    count_numbers(state, data.values.size());
    check_written(state, files, expected, complaint);
}

void write_with_to_chars(std::FILE* stream, std::int32_t value) {
    char image[16];
    char* end = std::to_chars(image, image + sizeof image - 1, value).ptr;
    *end++ = '\n';
    std::fwrite(image, 1, static_cast<std::size_t>(end - image), stream);
}

}  // namespace

void register_write_baselines(const number_data& data, const bench_files& files) {
    register_case("write/fprintf_d_newline", [&](benchmark::State& state) {
        write_numbers(state, data, files, data.lines, "fprintf wrote other text than the numbers",
                      [](std::FILE* stream, std::int32_t value) { std::fprintf(stream, "%d\n", value); });
    });
    register_case("write/fprintf_d", [&](benchmark::State& state) {
        write_numbers(state, data, files, data.run_together,
                      "fprintf wrote other text than the numbers",
                      [](std::FILE* stream, std::int32_t value) { std::fprintf(stream, "%d", value); });
    });
    register_case("write/to_chars_fwrite_newline", [&](benchmark::State& state) {
        write_numbers(state, data, files, data.lines, "to_chars wrote other text than the numbers",
                      write_with_to_chars);
    });
}

}  // namespace bench
