#include "number_file.hpp"

#include <charconv>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

namespace bench {
namespace {

// mt19937's output sequence is fixed by the C++ standard, unlike the
// distributions, so the raw 32-bit draws are the same everywhere.
constexpr std::uint32_t seed = 20'240'601;

// The 64-bit numbers' own generator and seed, so that the 32-bit numbers
// do not depend on whether the 64-bit ones are drawn.
constexpr std::uint64_t wide_seed = 20'240'602;

struct file_closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// Writes `text` to `path`, replacing the file.
void write_file(const std::filesystem::path& path, const std::string& text) {
    const file_handle stream(std::fopen(path.c_str(), "wb"));
    if (!stream) throw std::runtime_error("cannot create " + path.string());
    if (std::fwrite(text.data(), 1, text.size(), stream.get()) != text.size() ||
        std::fflush(stream.get()) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

template <class Num>
void add_number(wide_number_data<Num>& data, fingerprint& print, Num value) {
    data.values.push_back(value);
    print.add(value);
    char image[24];
    const auto result = std::to_chars(image, image + sizeof image, value);
    data.lines.append(image, result.ptr);
    data.lines.push_back('\n');
}

}  // namespace

number_data write_number_file(const std::filesystem::path& path) {
    number_data data;
    data.values.reserve(numbers_in_file);
    data.lines.reserve(numbers_in_file * 12);
    data.run_together.reserve(numbers_in_file * 11);

    std::mt19937 draw(seed);
    fingerprint print;
    for (std::size_t i = 0; i < numbers_in_file; ++i) {
        // Modular conversion (C++20): the draw's bits, read as two's complement.
        const auto value = static_cast<std::int32_t>(draw());
        data.values.push_back(value);
        print.add(value);
        char image[16];
        const auto result = std::to_chars(image, image + sizeof image, value);
        data.run_together.append(image, result.ptr);
        data.lines.append(image, result.ptr);
        data.lines.push_back('\n');
    }
    data.print = print.value();
    write_file(path, data.lines);
    return data;
}

wide_data write_wide_number_files(const std::filesystem::path& int64_path,
                                  const std::filesystem::path& uint64_path) {
    wide_data data;
    data.int64.values.reserve(numbers_in_file);
    data.uint64.values.reserve(numbers_in_file);
    data.int64.lines.reserve(numbers_in_file * 21);
    data.uint64.lines.reserve(numbers_in_file * 21);

    // mt19937_64's output sequence is fixed by the standard too.
    std::mt19937_64 draw(wide_seed);
    fingerprint signed_print;
    fingerprint unsigned_print;
    for (std::size_t i = 0; i < numbers_in_file; ++i) {
        const std::uint64_t bits = draw();
        add_number(data.int64, signed_print, static_cast<std::int64_t>(bits));
        add_number(data.uint64, unsigned_print, bits);
    }
    data.int64.print = signed_print.value();
    data.uint64.print = unsigned_print.value();
    write_file(int64_path, data.int64.lines);
    write_file(uint64_path, data.uint64.lines);
    return data;
}

std::string read_whole_file(const std::filesystem::path& path) {
    const file_handle stream(std::fopen(path.c_str(), "rb"));
    if (!stream) throw std::runtime_error("cannot open " + path.string());
    std::string content;
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream.get())) > 0) content.append(block, got);
    if (std::ferror(stream.get())) throw std::runtime_error("cannot read " + path.string());
    return content;
}

}  // namespace bench
