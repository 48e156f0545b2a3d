// The 64-bit numbers through a file, the unsigned beside the signed: get
// (width 0) on a text file record over each number file, and put (width 0,
// base 10) with new_line on one over a buffered scratch file, the same
// loops as read/get and write/put_new_line. Both kinds share the loader,
// the scanner and the image builder, and an unsigned number is about as
// long as a signed one with its sign, so an unsigned read or write should
// cost about what a signed one does.
#include "number_benchmarks.hpp"
#include "record_loops.hpp"

namespace bench {

void register_wide_numbers(const wide_data& data, const bench_files& files) {
    register_case("read/get_int64", [&](benchmark::State& state) {
        read_numbers(state, data.int64, files.numbers_int64);
    });
    register_case("read/get_uint64", [&](benchmark::State& state) {
        read_numbers(state, data.uint64, files.numbers_uint64);
    });
    register_case("write/put_int64", [&](benchmark::State& state) {
        write_numbers(state, data.int64, files, true, data.int64.lines);
    });
    register_case("write/put_uint64", [&](benchmark::State& state) {
        write_numbers(state, data.uint64, files, true, data.uint64.lines);
    });
}

}  // namespace bench
