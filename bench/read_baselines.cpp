// Yardsticks for reading the number file: the C library's scanner, the
// cheapest honest per-character loop over the same stream, and the fastest
// conversion there is, with no stream at all.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "number_benchmarks.hpp"

namespace bench {
namespace {

// Reads the number file whole at each iteration, from its start, with
// `read_one(stream, item)` for each number (false: no number could be read).
// A case that reads other numbers than the file holds stops with
// `complaint` instead of a time.
template <typename Read>
void read_numbers(benchmark::State& state, const number_data& data, const bench_files& files,
                  const char* complaint, Read read_one) {
    const stream_handle stream =
        open_for_case(state, files.numbers, "r", "cannot open the number file");
    if (!stream) return;
    for (auto _ : state) {
        std::rewind(stream.get());
        fingerprint print;
        std::int32_t item = 0;
        for (std::size_t i = 0; i < data.values.size() && read_one(stream.get(), item); ++i)
            print.add(item);
        if (print.value() != data.print) {
            state.SkipWithError(complaint);
            break;
        }
    }
    count_numbers(state, data.values.size());
}

// The C library's scanner, as a C program reads a number.
bool read_with_fscanf(std::FILE* stream, std::int32_t& item) {
    return std::fscanf(stream, "%d", &item) == 1;
}

// Skips line marks, takes an optional minus and accumulates digits, pushing
// the character after the last digit back, as a number reader must. No
// range check and no literal syntax beyond that: the floor for a reader
// that goes through the stream one character at a time.
std::int32_t hand_read(std::FILE* stream) {
    int next = getc_unlocked(stream);
    while (next == '\n' || next == ' ' || next == '\t') next = getc_unlocked(stream);
    const bool negative = next == '-';
    if (negative) next = getc_unlocked(stream);
    std::uint32_t magnitude = 0;
    while (next >= '0' && next <= '9') {
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(next - '0');
        next = getc_unlocked(stream);
    }
    std::ungetc(next, stream);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

bool read_with_hand_loop(std::FILE* stream, std::int32_t& item) {
    item = hand_read(stream);
    return true;
}

void read_with_from_chars(benchmark::State& state, const number_data& data, const bench_files& files) {
    // Loaded once, outside the timed loop: this case measures conversion alone.
    const std::string text = read_whole_file(files.numbers);
    for (auto _ : state) {
        const char* position = text.data();
        const char* const end = text.data() + text.size();
        fingerprint print;
        for (std::size_t i = 0; i < data.values.size(); ++i) {
            while (position != end && *position == '\n') ++position;
            std::int32_t item = 0;
            const auto [next, error] = std::from_chars(position, end, item);
            if (error != std::errc{}) break;
            position = next;
            print.add(item);
        }
        if (print.value() != data.print) {
            state.SkipWithError("from_chars read other numbers than the file holds");
            break;
        }
    }
    count_numbers(state, data.values.size());
}

}  // namespace

void register_read_baselines(const number_data& data, const bench_files& files) {
    register_case("read/fscanf", [&](benchmark::State& state) {
        read_numbers(state, data, files, "fscanf read other numbers than the file holds",
                     read_with_fscanf);
    });
    register_case("read/getc_unlocked_loop", [&](benchmark::State& state) {
        read_numbers(state, data, files, "the hand loop read other numbers than the file holds",
                     read_with_hand_loop);
    });
    register_case("read/from_chars_in_memory",
                  [&](benchmark::State& state) { read_with_from_chars(state, data, files); });
}

}  // namespace bench
