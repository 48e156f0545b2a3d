// The timed loops over a text file record of the benchmark's own, shared by
// the cases of every integer type: get (width 0) of every number of a file,
// checked by its fingerprint, and put (width 0, base 10) of every number,
// with or without new_line, checked against the file's expected bytes. The
// data is a number_data or a wide_number_data: its `values` give the type.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.hpp"
#include "failures/failure.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace bench {

template <class Data>
void read_numbers(benchmark::State& state, const Data& data,
                  const std::filesystem::path& numbers) {
    using Num = typename decltype(Data::values)::value_type;
    const stream_handle stream =
        open_for_case(state, numbers, "r", "cannot open the number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), text_io::file_mode::IN_FILE, true);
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
                state.SkipWithError("get read other numbers than the file holds");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("get raised a failure on a well-formed number file");
    }
    count_numbers(state, data.values.size());
}

// The file must come out as `expected`: the numbers' lines with
// `end_lines`, their images run together without.
template <class Data>
void write_numbers(benchmark::State& state, const Data& data, const bench_files& files,
                   bool end_lines, const std::string& expected) {
    using Num = typename decltype(Data::values)::value_type;
    {
        const stream_handle stream =
            open_for_case(state, files.scratch, "w", "cannot create the scratch file");
        if (!stream) return;
        text_io::Text_AFCB file(stream.get(), text_io::file_mode::OUT_FILE, true);
        try {
            for (auto _ : state) {
                start_over(file);
                if (end_lines) {
                    for (const Num value : data.values) {
                        text_io::integer_io<Num>::put(&file, value, 0, 10);
                        text_io::new_line(&file);
                    }
                } else {
                    for (const Num value : data.values)
                        text_io::integer_io<Num>::put(&file, value, 0, 10);
                }
                std::fflush(stream.get());
            }
        } catch (const failures::failure&) {
            state.SkipWithError("put raised a failure on a buffered regular file");
            return;
        }
    }
    count_numbers(state, data.values.size());
    check_written(state, files, expected, "put wrote other text than the numbers");
}

}  // namespace bench
