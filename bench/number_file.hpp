// The data of the number benchmarks: one million pseudo-random Integers over
// the whole 32-bit range, one per line, drawn from a fixed seed, so that
// every run on every machine reads and writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::size_t numbers_in_file = 1'000'000;

// Order-sensitive fingerprint of a sequence of Integers (FNV-1a over 32-bit
// words): a reader that drops, repeats, swaps or misreads a number ends with
// another value.
class fingerprint {
public:
    void add(std::int32_t value) {
        state_ = (state_ ^ static_cast<std::uint32_t>(value)) * 0x100000001b3ULL;
    }
    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

struct number_data {
    std::vector<std::int32_t> values;
    std::string lines;         // each value in decimal, then a line feed: the file's bytes
    std::string run_together;  // the same images with no line feeds
    std::uint64_t print = 0;   // fingerprint of `values`
};

// Draws the numbers and writes `lines` to `path`, replacing the file.
// Throws std::runtime_error when the file cannot be written whole.
number_data write_number_file(const std::filesystem::path& path);

// The whole content of `path`; throws std::runtime_error when it cannot be
// read.
std::string read_whole_file(const std::filesystem::path& path);

}  // namespace bench
