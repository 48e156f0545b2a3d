// Reading the number file line by line, each line checked against the
// file's text: get_line into a buffer of the caller's, get_line and
// read_line into a std::string reused from line to line, a range-for over
// lines, and POSIX getline on the bare stream as the C library's peer. The
// string forms and the range read into storage that has grown once, so
// each is to cost about what get_line into a buffer costs.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "failures/failure.hpp"
#include "number_benchmarks.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace bench {
namespace {

// Follows the file's text line by line: each line given must be the next
// one, and all of them must have come at the end.
class line_checker {
public:
    explicit line_checker(std::string_view expected) : expected_(expected) {}
    void take(std::string_view line) {
        const std::size_t end = at_ + line.size();
        same_ = same_ && end < expected_.size() && expected_[end] == '\n' &&
                std::memcmp(expected_.data() + at_, line.data(), line.size()) == 0;
        at_ = end + 1;
    }
    bool whole() const { return same_ && at_ == expected_.size(); }

private:
    std::string_view expected_;
    std::size_t at_ = 0;
    bool same_ = true;
};

// Runs `read_all(file, checker)` over the number file at each iteration.
template <class ReadAll>
void read_lines(benchmark::State& state, const number_data& data, const bench_files& files,
                ReadAll read_all) {
    const stream_handle stream =
        open_for_case(state, files.numbers, "r", "cannot open the number file");
    if (!stream) return;
    text_io::Text_AFCB file(stream.get(), text_io::file_mode::IN_FILE, true);
    try {
        for (auto _ : state) {
            start_over(file);
            line_checker checker(data.lines);
            read_all(&file, checker);
            if (!checker.whole()) {
                state.SkipWithError("the lines read are not the file's");
                break;
            }
        }
    } catch (const failures::failure&) {
        state.SkipWithError("a read raised a failure on the number file");
    }
    count_numbers(state, data.values.size());
}

}  // namespace

void register_read_lines(const number_data& data, const bench_files& files) {
    register_case("lines/get_line_buffer", [&](benchmark::State& state) {
        read_lines(state, data, files, [](text_io::file_type file, line_checker& checker) {
            char line[256];
            while (!text_io::end_of_file(file))
                checker.take(std::string_view(line, text_io::get_line(file, line)));
        });
    });
    register_case("lines/get_line_string", [&](benchmark::State& state) {
        std::string line;
        read_lines(state, data, files, [&](text_io::file_type file, line_checker& checker) {
            while (!text_io::end_of_file(file)) {
                text_io::get_line(file, line);
                checker.take(line);
            }
        });
    });
    register_case("lines/read_line", [&](benchmark::State& state) {
        std::string line;
        read_lines(state, data, files, [&](text_io::file_type file, line_checker& checker) {
            while (text_io::read_line(file, line))
                checker.take(line);
        });
    });
    register_case("lines/range", [&](benchmark::State& state) {
        read_lines(state, data, files, [](text_io::file_type file, line_checker& checker) {
            for (const std::string_view line : text_io::lines(file))
                checker.take(line);
        });
    });
    register_case("lines/posix_getline", [&](benchmark::State& state) {
        char* line = nullptr;
        std::size_t room = 0;
        read_lines(state, data, files, [&](text_io::file_type file, line_checker& checker) {
            ssize_t length = 0;
            while ((length = ::getline(&line, &room, file->stream)) > 0) {
                const bool marked = line[length - 1] == '\n';
                checker.take(std::string_view(line, static_cast<std::size_t>(length - marked)));
            }
        });
        std::free(line);
    });
}

}  // namespace bench
