// wrap_text_io: copies standard input to standard output, each line after
// its number, in lines of at most 60 characters. The number stands right-
// justified in six columns (more for a number of seven digits or more), two
// blanks follow, then the line's text; what does not fit on the output line
// goes on at column 1 of the next, 60 characters a line, and the copy of the
// input line ends with a line mark. An empty input line is written as its
// number alone; a last line without a line mark gets one.
//
//     $ printf 'a short line\n' | wrap_text_io
//          1  a short line
//
// Written with the text files as a program of their users would be: the
// bound of standard output's lines does the wrapping (set_line_length), the
// lines are read with get_line into a buffer and the numbers written with
// integer put. bench/peers/wrap_iostreams.cpp writes the same bytes with
// iostreams, and make bench-programs holds the two side by side. Page marks
// are not part of its input: a page mark of a disk file ends its line here,
// where the iostreams copy keeps it as a character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/run.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/layout.hpp"
#include "text_io/text_io.hpp"

namespace {

// The width of the output lines.
constexpr text_io::count output_width = 60;

// Copies the next line of `from` to standard output after its number. The
// line is read piece by piece, so that a line of any length is copied
// whole: a full piece leaves the rest of the line unread, and the reader
// then stands past column 1.
void copy_numbered_line(text_io::file_type from, std::int32_t number) {
    char piece[4096];
    text_io::integer_text_io::put(number, 6);
    text_io::put("  ");
    bool whole = false;
    while (!whole) {
        const std::size_t length = text_io::get_line(from, piece);
        text_io::put(std::string_view(piece, length));
        whole = text_io::col(from) == 1;
    }
    text_io::new_line();
}

void copy_input() {
    text_io::set_line_length(text_io::standard_output(), output_width);
    const text_io::file_type from = text_io::standard_input();
    std::int32_t number = 0;
    while (!text_io::end_of_file(from))
        copy_numbered_line(from, ++number);
}

}  // namespace

int main(int argc, char** argv) { return runtime::run(argc, argv, copy_input); }
