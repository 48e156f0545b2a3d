// Reading the number file with text_io::integer_text_io::get (the 32-bit instance of
// integer_io), width 0, through a text file record of our own over a C
// stream: the same path a number takes in the dialogue, minus the console.
#include "number_benchmarks.hpp"
#include "record_loops.hpp"

namespace bench {

void register_read_with_get(const number_data& data, const bench_files& files) {
    register_case("read/get",
                  [&](benchmark::State& state) { read_numbers(state, data, files.numbers); });
}

}  // namespace bench
