// Registration of the number benchmarks. Each registers its cases under
// "read/..." or "write/..." with the data it reads or must produce; a case
// whose result differs from the data stops with an error instead of a time.
#pragma once

#include "bench_support.hpp"
#include "number_file.hpp"

namespace bench {

// fscanf("%d"), a getc_unlocked/ungetc hand loop, and std::from_chars over
// the file loaded in memory.
void register_read_baselines(const number_data& data, const bench_files& files);

// text_io::integer_text_io::get on a text file record over the number file.
void register_read_with_get(const number_data& data, const bench_files& files);

// integer_io<int32>::try_get over the number file, every line good, and
// over the same numbers with every other line bad, each passed over with
// skip_line.
void register_read_with_try_get(const number_data& data, const bench_files& files);

// The file's characters, line marks passed over: a loop of text_io::get
// against text_io::get of a string.
void register_read_characters(const number_data& data, const bench_files& files);

// The file's lines: get_line into a buffer, get_line and read_line into a
// reused std::string, a range-for over lines, and POSIX getline.
void register_read_lines(const number_data& data, const bench_files& files);
// fprintf("%d") with and without a line feed, and std::to_chars with fwrite.
void register_write_baselines(const number_data& data, const bench_files& files);

// text_io::integer_text_io::put on a text file record over a buffered scratch file,
// with and without text_io::new_line after each number.
void register_write_with_put(const number_data& data, const bench_files& files);

// get and put with new_line through files that text_io::open and
// text_io::create opened by name, beside the two cases above.
void register_named_files(const number_data& data, const bench_files& files);

// integer_io<int32>::get over the number text in memory, and its put into
// a buffer per number beside std::to_chars into the same buffers.
void register_in_memory(const number_data& data, const bench_files& files);

// integer_io<int64>::get and unsigned_io<uint64>::get on a text file record
// over the 64-bit number files, and their put with new_line on one over a
// buffered scratch file, the unsigned cases beside the signed ones.
void register_wide_numbers(const wide_data& data, const bench_files& files);

}  // namespace bench
