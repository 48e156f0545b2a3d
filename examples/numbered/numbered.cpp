// numbered: writes the lines of the files named on its command line, each
// after its line number, as `cat -n` lays them out: the number
// right-justified in six columns, the line's text from column 9.
//
//     $ numbered notes.txt
//          1  buy milk
//          2
//          3  call the plumber
//
// With more than one file, each file's lines are numbered from 1 after a
// heading line that gives the file's name as it was typed, and an empty
// line parts one file from the next. With no file named, standard input is
// numbered. Every line is numbered, empty ones and the last one without a
// line mark included; lines of any length are copied whole.
//
// A file that cannot be opened (missing, a directory, not readable) is
// reported on standard error in plain words with its name, such as
//
//     numbered: cannot open "todo.txt": no such file or directory
//
// and the other files are still written; the exit status is then 1, else
// 0. Any other failure (a read error, say) is not handled here: it ends
// the run through runtime::run with the termination report and status 1.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "failures/failure.hpp"
#include "runtime/command_line.hpp"
#include "runtime/run.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace {

// Writes the next line of `from` to standard output after its number, the
// number in columns 1 to 6 and the line from column 9 (set_col); the line is
// copied piece by piece, so a line of any length is copied whole, and its
// line mark is read and not copied. False, with nothing written, when the
// input has no line left: get_line then raises END_ERROR, and that is the
// only END_ERROR it raises.
bool copy_numbered_line(text_io::file_type from, std::int32_t number) {
    char piece[4096];
    std::size_t length = 0;
    try {
        length = text_io::get_line(from, piece);
    } catch (const failures::failure_of<failures::END_ERROR>&) {
        return false;
    }
    text_io::integer_text_io::put(number, 6);
    text_io::set_col(9);
    for (;;) {
        text_io::put(std::string_view(piece, length));
        if (length < sizeof piece)
            break;
        // A full piece leaves at least the line's mark unread; when only
        // the mark (or the end of the input) is left, skip_line takes it.
        if (text_io::end_of_line(from)) {
            text_io::skip_line(from);
            break;
        }
        length = text_io::get_line(from, piece);
    }
    text_io::new_line();
    return true;
}

// Writes every line of `from`, numbered from 1.
void number_lines(text_io::file_type from) {
    for (std::int32_t number = 1; copy_numbered_line(from, number); ++number) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    return runtime::run(argc, argv, [] {
        const int files = runtime::argument_count() - 1;
        if (files == 0) {
            number_lines(text_io::standard_input());
            return;
        }
        bool first = true;
        for (int named = 1; named <= files; ++named) {
            const std::string_view name = runtime::argument(named);
            text_io::file_type file = nullptr;
            try {
                text_io::open(file, text_io::IN_FILE, name);
            } catch (const failures::failure_of<failures::NAME_ERROR>& refused) {
                // The message names the file and says why, in plain words.
                text_io::put(text_io::standard_error(), "numbered: ");
                text_io::put_line(text_io::standard_error(), refused.message());
                failures::set_exit_status(1);
                continue;
            }
            if (files > 1) {
                if (!first)
                    text_io::new_line();
                text_io::put_line(name);
            }
            first = false;
            number_lines(file);
            text_io::close(file);
        }
    });
}
