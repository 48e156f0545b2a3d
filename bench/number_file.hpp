// The data of the number benchmarks: one million pseudo-random Integers over
// the whole 32-bit range, one per line, drawn from a fixed seed, so that
// every run on every machine reads and writes the same bytes; and beside
// them a million signed and a million unsigned 64-bit numbers, each over
// the whole range of its type, in files of their own.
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
// another value. A 64-bit number is two words, the low one first.
class fingerprint {
public:
    void add(std::int32_t value) { mix(static_cast<std::uint32_t>(value)); }
    void add(std::uint64_t value) {
        mix(static_cast<std::uint32_t>(value));
        mix(static_cast<std::uint32_t>(value >> 32));
    }
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    std::uint64_t value() const { return state_; }

private:
    void mix(std::uint32_t word) { state_ = (state_ ^ word) * 0x100000001b3ULL; }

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

// The numbers of one 64-bit type, and the file's bytes: each in decimal,
// then a line feed.
template <class Num>
struct wide_number_data {
    std::vector<Num> values;
    std::string lines;
    std::uint64_t print = 0;  // fingerprint of `values`
};

// The same million 64-bit draws, read as two's complement for the signed
// numbers and as they are for the unsigned ones: each uniform over the
// whole range of its type (-2^63 .. 2^63 - 1, 0 .. 2^64 - 1), both with the
// same bit patterns in the same order.
struct wide_data {
    wide_number_data<std::int64_t> int64;
    wide_number_data<std::uint64_t> uint64;
};

// Draws the 64-bit numbers and writes their lines to `int64_path` and
// `uint64_path`, replacing the files; throws as write_number_file does.
wide_data write_wide_number_files(const std::filesystem::path& int64_path,
                                  const std::filesystem::path& uint64_path);

// The whole content of `path`; throws std::runtime_error when it cannot be
// read.
std::string read_whole_file(const std::filesystem::path& path);

}  // namespace bench
