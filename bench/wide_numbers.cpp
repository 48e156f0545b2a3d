// The 64-bit numbers through a file, the unsigned beside the signed: get
// (width 0) on a text file record over each number file, and put (width 0,
// base 10) with new_line on one over a buffered scratch file, the same
// loops as read/get and write/put_new_line. Both kinds share the loader,
// the scanner and the image builder, and an unsigned number is about as
// long as a signed one with its sign, so an unsigned read or write should
// cost about what a signed one does.
//
// unsigned_io<std::uint64_t> is integer_io<std::uint64_t>; the cases name
// the instance by its type, so that one loop serves both.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

template <class Num>
void read_wide(benchmark::State& state, const wide_number_data<Num>& data,
               const std::filesystem::path& numbers) {
    const stream_handle stream =
        open_for_case(state, numbers, "r", "cannot open a 64-bit number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), file_io::file_mode::IN_FILE, true);
    try {
        for (auto _ : state) {
            start_over(file);
            fingerprint print;
            for (std::size_t i = 0; i < data.values.size(); ++i) {
                Num item = 0;
                text_io::integer_io<Num>::get(&file, item, 0);
                print.add(item);
            }
            if (print.value() != data.print) {
                state.SkipWithError("get read other numbers than the 64-bit file holds");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("get raised a failure on a well-formed 64-bit number file");
    }
    count_numbers(state, data.values.size());
}

template <class Num>
void write_wide(benchmark::State& state, const wide_number_data<Num>& data,
                const bench_files& files) {
    {
        const stream_handle stream =
            open_for_case(state, files.scratch, "w", "cannot create the scratch file");
        if (!stream) return;
        text_io::Text_AFCB file(stream.get(), file_io::file_mode::OUT_FILE, true);
        try {
            for (auto _ : state) {
                start_over(file);
                for (const Num value : data.values) {
                    text_io::integer_io<Num>::put(&file, value, 0, 10);
                    text_io::new_line(&file);
                }
                std::fflush(stream.get());
            }
        } catch (const failures::failure&) {
            state.SkipWithError("put raised a failure on a buffered regular file");
            return;
        }
    }
    count_numbers(state, data.values.size());
    check_written(state, files, data.lines, "put wrote other text than the 64-bit numbers");
}

}  // namespace

void register_wide_numbers(const wide_data& data, const bench_files& files) {
    register_case("read/get_int64", [&](benchmark::State& state) {
        read_wide(state, data.int64, files.numbers_int64);
    });
    register_case("read/get_uint64", [&](benchmark::State& state) {
        read_wide(state, data.uint64, files.numbers_uint64);
    });
    register_case("write/put_int64",
                  [&](benchmark::State& state) { write_wide(state, data.int64, files); });
    register_case("write/put_uint64",
                  [&](benchmark::State& state) { write_wide(state, data.uint64, files); });
}

}  // namespace bench
