// Reading the characters of the number file, its line marks passed over:
// a loop of text_io::get, one character a call, against text_io::get of a
// string, a block a call. The string form checks the file once a block
// instead of once a character, so it is to be no slower than the loop.
#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

constexpr std::size_t block_size = 4096;

template <class ReadBlock>
void read_characters(benchmark::State& state, const number_data& data, const bench_files& files,
                     ReadBlock read_block) {
    const stream_handle stream =
        open_for_case(state, files.numbers, "r", "cannot open the number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), text_io::file_mode::IN_FILE, true);
    const std::string_view expected = data.run_together;
    char block[block_size];
    try {
        for (auto _ : state) {
            start_over(file);
            bool same = true;
            for (std::size_t at = 0; at < expected.size(); at += block_size) {
                const std::size_t length = std::min(block_size, expected.size() - at);
                read_block(&file, std::span<char>(block, length));
                same = same && std::equal(block, block + length, expected.data() + at);
            }
            if (!same) {
                state.SkipWithError("the characters read are not the file's");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("a read raised a failure on the number file");
    }
    count_numbers(state, data.values.size());
}

}  // namespace

void register_read_characters(const number_data& data, const bench_files& files) {
    register_case("chars/get_loop", [&](benchmark::State& state) {
        read_characters(state, data, files, [](text_io::file_type file, std::span<char> block) {
            for (char& slot : block)
                slot = text_io::get(file);
        });
    });
    register_case("chars/get_string", [&](benchmark::State& state) {
        read_characters(state, data, files, [](text_io::file_type file, std::span<char> block) {
            text_io::get(file, block);
        });
    });
}

}  // namespace bench
