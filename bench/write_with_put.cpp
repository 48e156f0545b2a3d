// Writing the numbers with text_io::integer_text_io::put (the 32-bit instance of
// integer_io), width 0 (the shortest image) and base 10, through a text
// file record of our own over a buffered regular file; with
// text_io::new_line after each number the file comes out byte for byte as
// the number file.
#include "number_benchmarks.hpp"
#include "record_loops.hpp"

namespace bench {

void register_write_with_put(const number_data& data, const bench_files& files) {
    register_case("write/put_new_line", [&](benchmark::State& state) {
        write_numbers(state, data, files, true, data.lines);
    });
    register_case("write/put", [&](benchmark::State& state) {
        write_numbers(state, data, files, false, data.run_together);
    });
}

}  // namespace bench
