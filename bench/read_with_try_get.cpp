// Reading the number file with try_get, which gives a line that is no
// number as a value instead of raising: once over the number file, every
// line good, and once over a file of the same numbers with every other
// line made bad, each bad line passed over with skip_line as a program
// that reports and goes on would. The two cost the same per line but for
// the bad lines, so their ratio gives what a bad line costs beside a good
// one: r = (good + bad) / (2 good), bad / good = 2r - 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

using io = text_io::integer_io<std::int32_t>;

// The half-bad file and what reading it must give: the good lines'
// fingerprint and the number of bad lines.
struct half_bad_data {
    std::filesystem::path path;
    std::uint64_t good_print = 0;
    std::size_t bad_lines = 0;
    std::size_t lines = 0;
};

// Every other line of the number file made bad, as long as it was, in
// turn in each of the ways a line fails: a letter where the number starts
// ("x123", refused at once), a mark the number does not use ("-12#"), an
// underscore that no digit follows ("-12_"), and a number outside 32 bits
// ("9123456789", a ten-digit number whose first digit is made a 9; a
// shorter one takes the mark instead).
std::string bad_line(std::string number, std::size_t turn) {
    const std::size_t first_digit = number[0] == '-' ? 1 : 0;
    switch (turn % 4) {
    case 0: number[0] = 'x'; break;
    case 2: number.back() = '_'; break;
    case 3:
        if (number.size() - first_digit == 10) {
            number[first_digit] = '9';
            break;
        }
        [[fallthrough]];
    default: number.back() = '#'; break;
    }
    return number;
}

half_bad_data write_half_bad_file(const number_data& data, const std::filesystem::path& path) {
    half_bad_data half;
    half.path = path;
    half.lines = data.values.size();
    std::string text;
    fingerprint print;
    for (std::size_t i = 0; i < data.values.size(); ++i) {
        const std::string number = std::to_string(data.values[i]);
        if (i % 2 == 0) {
            text += number;
            print.add(data.values[i]);
        } else {
            text += bad_line(number, i / 2);
            ++half.bad_lines;
        }
        text += '\n';
    }
    half.good_print = print.value();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "wb"),
                                                           &std::fclose);
    if (!stream || std::fwrite(text.data(), 1, text.size(), stream.get()) != text.size() ||
        std::fflush(stream.get()) != 0)
        throw std::runtime_error("cannot write " + path.string());
    return half;
}

// Reads `lines` lines of `path` with try_get, a bad one passed over with
// skip_line; the good values must give `print` and the bad lines number
// `bad_lines`.
void read_with_try_get(benchmark::State& state, const std::filesystem::path& path,
                       std::size_t lines, std::uint64_t print_expected,
                       std::size_t bad_lines_expected) {
    const stream_handle stream = open_for_case(state, path, "r", "cannot open the number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), text_io::file_mode::IN_FILE, true);
    try {
        for (auto _ : state) {
            start_over(file);
            fingerprint print;
            std::size_t bad_lines = 0;
            for (std::size_t line = 0; line < lines; ++line) {
                const text_io::read_result<std::int32_t> read = io::try_get(&file);
                if (read) {
                    print.add(read.value);
                } else {
                    ++bad_lines;
                    text_io::skip_line(&file);
                }
            }
            if (print.value() != print_expected || bad_lines != bad_lines_expected) {
                state.SkipWithError("try_get read other numbers than the file holds");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("try_get raised a failure on a readable file");
    }
    count_numbers(state, lines);
}

}  // namespace

void register_read_with_try_get(const number_data& data, const bench_files& files) {
    const half_bad_data half =
        write_half_bad_file(data, files.numbers.parent_path() / "numbers_half_bad.txt");
    register_case("try/get_all_good", [&data, &files](benchmark::State& state) {
        read_with_try_get(state, files.numbers, data.values.size(), data.print, 0);
    });
    register_case("try/get_half_bad", [half](benchmark::State& state) {
        read_with_try_get(state, half.path, half.lines, half.good_print, half.bad_lines);
    });
}

}  // namespace bench
