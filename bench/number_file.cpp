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

struct file_closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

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

    const file_handle stream(std::fopen(path.c_str(), "wb"));
    if (!stream) throw std::runtime_error("cannot create " + path.string());
    if (std::fwrite(data.lines.data(), 1, data.lines.size(), stream.get()) != data.lines.size() ||
        std::fflush(stream.get()) != 0)
        throw std::runtime_error("cannot write " + path.string());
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
