// Writing the numbers with integer_text_io::put, width 0 (the shortest
// image) and base 10, through a text file record of our own over a buffered
// regular file; with text_io::new_line after each number the file comes out
// byte for byte as the number file.
#include <cstdio>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/integer_text_io.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

void write_with_put(benchmark::State& state, const number_data& data, const bench_files& files,
                    bool end_lines) {
    {
        const stream_handle stream =
            open_for_case(state, files.scratch, "w", "cannot create the scratch file");
        if (!stream) return;
        text_io::Text_AFCB file(stream.get(), file_io::file_mode::OUT_FILE, true);
        try {
            for (auto _ : state) {
                start_over(file);
                if (end_lines) {
                    for (const std::int32_t value : data.values) {
                        integer_text_io::put(&file, value, 0, 10);
                        text_io::new_line(&file);
                    }
                } else {
                    for (const std::int32_t value : data.values) integer_text_io::put(&file, value, 0, 10);
                }
                std::fflush(stream.get());
            }
        } catch (const failures::failure&) {
            state.SkipWithError("put raised a failure on a buffered regular file");
            return;
        }
    }
    count_numbers(state, data.values.size());
    check_written(state, files, end_lines ? data.lines : data.run_together,
                  "put wrote other text than the numbers");
}

}  // namespace

void register_write_with_put(const number_data& data, const bench_files& files) {
    register_case("write/put_new_line",
                  [&](benchmark::State& state) { write_with_put(state, data, files, true); });
    register_case("write/put",
                  [&](benchmark::State& state) { write_with_put(state, data, files, false); });
}

}  // namespace bench
