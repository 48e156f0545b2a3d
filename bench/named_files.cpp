// Reading and writing the numbers through files opened by name
// (text_io::open and text_io::create), the same loops as read/get and
// write/put_new_line, which go through a text file record over a C stream
// of the benchmark's own, as the standard files' records are: a file that
// the layer opened and owns must cost no more per number.
#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

void read_named_file(benchmark::State& state, const number_data& data, const bench_files& files) {
    try {
        text_io::text_file file;
        file.open(text_io::IN_FILE, files.numbers.native());
        for (auto _ : state) {
            // Back to the start, counters at 1: a reopening, once per pass
            // over the million numbers.
            text_io::reset(file.handle());
            fingerprint print;
            for (std::size_t i = 0; i < data.values.size(); ++i) {
                std::int32_t item = 0;
                text_io::integer_text_io::get(file.handle(), item, 0);
                print.add(item);
            }
            if (print.value() != data.print) {
                state.SkipWithError("get read other numbers than the named file holds");
                break;
            }
        }
        file.close();
    } catch (const failures::failure&) {
        state.SkipWithError("a named number file could not be opened or read");
    }
    count_numbers(state, data.values.size());
}

void write_named_file(benchmark::State& state, const number_data& data, const bench_files& files) {
    try {
        text_io::text_file file;
        file.create(text_io::OUT_FILE, files.scratch.native());
        for (auto _ : state) {
            // Emptied and at line 1 again, then written and flushed whole,
            // as write/put_new_line does with its own stream.
            text_io::reset(file.handle());
            for (const std::int32_t value : data.values) {
                text_io::integer_text_io::put(file.handle(), value, 0, 10);
                text_io::new_line(file.handle());
            }
            text_io::flush(file.handle());
        }
        file.close();
    } catch (const failures::failure&) {
        state.SkipWithError("a named scratch file could not be created or written");
        return;
    }
    count_numbers(state, data.values.size());
    check_written(state, files, data.lines, "put wrote other text than the numbers to a named file");
}

}  // namespace

void register_named_files(const number_data& data, const bench_files& files) {
    register_case("read/get_named_file",
                  [&](benchmark::State& state) { read_named_file(state, data, files); });
    register_case("write/put_new_line_named_file",
                  [&](benchmark::State& state) { write_named_file(state, data, files); });
}

}  // namespace bench
