// Reading the numbers from text in memory and writing them into buffers in
// memory, with integer_io<int32> beside the standard conversions: no stream
// on either side, so the conversion alone is timed. The reading side's
// yardstick is read/from_chars_in_memory, over the same text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/integer_io.hpp"

namespace bench {
namespace {

using io = text_io::integer_io<std::int32_t>;

// The room of each number's buffer: the longest decimal image.
constexpr std::size_t slot = io::longest_image;

void get_from_memory(benchmark::State& state, const number_data& data) {
    // The number file's text, the same bytes from_chars reads; get passes
    // over the line mark before each number itself.
    const std::string_view text = data.lines;
    try {
        for (auto _ : state) {
            std::string_view rest = text;
            fingerprint print;
            for (std::size_t i = 0; i < data.values.size(); ++i) {
                std::int32_t item = 0;
                rest.remove_prefix(io::get(rest, item));
                print.add(item);
            }
            if (print.value() != data.print) {
                state.SkipWithError("get read other numbers than the text holds");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("get raised a failure on the number text");
        return;
    }
    count_numbers(state, data.values.size());
}

// Writes every number with `write_one(buffer, value)` into a buffer of its
// own, `slot` characters of one block, then checks the block against
// `expected`, every buffer as the writer must leave it, drawn up before the
// case runs so that its cost is not counted with the writer's.
template <typename Write>
void write_into_buffers(benchmark::State& state, const number_data& data,
                        const std::string& expected, const char* complaint, Write write_one) {
    std::string buffers(data.values.size() * slot, '\0');
    for (auto _ : state) {
        char* buffer = buffers.data();
        for (const std::int32_t value : data.values) {
            write_one(std::span<char, slot>(buffer, slot), value);
            buffer += slot;
        }
        benchmark::ClobberMemory();
    }
    count_numbers(state, data.values.size());
    if (buffers != expected)
        state.SkipWithError(complaint);
}

// Every number's image in a buffer of its own: right-aligned after blanks,
// or at the start before zeros.
std::string expected_buffers(const number_data& data, bool right_aligned) {
    std::string buffers;
    buffers.reserve(data.values.size() * slot);
    for (const std::int32_t value : data.values) {
        const std::string image = std::to_string(value);
        const std::string filling(slot - image.size(), right_aligned ? ' ' : '\0');
        buffers += right_aligned ? filling + image : image + filling;
    }
    return buffers;
}

}  // namespace

void register_in_memory(const number_data& data, const bench_files&) {
    register_case("memory/get", [&](benchmark::State& state) { get_from_memory(state, data); });
    register_case("memory/put", [&data, expected = expected_buffers(data, true)](
                                    benchmark::State& state) {
        try {
            write_into_buffers(
                state, data, expected, "put wrote other images than the numbers'",
                [](std::span<char, slot> buffer, std::int32_t value) { io::put(buffer, value); });
        } catch (const failures::failure&) {
            state.SkipWithError("put raised a failure into a buffer of the longest image");
        }
    });
    register_case("memory/to_chars", [&data, expected = expected_buffers(data, false)](
                                         benchmark::State& state) {
        // The image at the buffer's start, the rest left as it was: zeros.
        write_into_buffers(state, data, expected, "to_chars wrote other images than the numbers'",
                           [](std::span<char, slot> buffer, std::int32_t value) {
                               (void)std::to_chars(buffer.data(), buffer.data() + slot, value);
                           });
    });
}

}  // namespace bench
