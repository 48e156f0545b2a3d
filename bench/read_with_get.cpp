// Reading the number file with integer_text_io::get, width 0, through a text
// file record of our own over a C stream: the same path a number takes in
// the dialogue, minus the console.
#include <cstdio>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/integer_text_io.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

void read_with_get(benchmark::State& state, const number_data& data, const bench_files& files) {
    const stream_handle stream =
        open_for_case(state, files.numbers, "r", "cannot open the number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), file_io::file_mode::IN_FILE, true);
    try {
        for (auto _ : state) {
            start_over(file);
            fingerprint print;
            for (std::size_t i = 0; i < data.values.size(); ++i) {
                std::int32_t item = 0;
                integer_text_io::get(&file, item, 0);
                print.add(item);
            }
            if (print.value() != data.print) {
                state.SkipWithError("get read other numbers than the file holds");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("get raised a failure on a well-formed number file");
    }
    count_numbers(state, data.values.size());
}

}  // namespace

void register_read_with_get(const number_data& data, const bench_files& files) {
    register_case("read/get", [&](benchmark::State& state) { read_with_get(state, data, files); });
}

}  // namespace bench
