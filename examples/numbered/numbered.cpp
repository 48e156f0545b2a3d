// numbered: writes the lines of the files named on its command line, each
// after its line number, laid out as `cat -n` lays them out: the number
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
// line mark included (it gets one); lines of any length are copied whole.
//
// Every byte of the input is written after the numbers, page marks
// included: a page mark is written where it stood, after the line it ends
// or before the line it comes before, and the line after it is numbered
// on. (The text files read a page mark of a disk file as the end of a page
// and of the line it stands in; from a pipe an FF is a character of its
// line.) The output ends with a line mark: one is added after a last line
// that ends without one, or with a page mark.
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

// Writes `pages` page marks between lines, each where the input had one:
// new_page writes just the mark there, since the line before has ended.
void put_page_marks(text_io::count pages) {
    for (; pages > 0; --pages)
        text_io::new_page();
}

// Writes the next line of `from` to standard output after its number, the
// number in columns 1 to 6 and the line from column 9; the line is copied
// piece by piece, so a line of any length is copied whole. The page marks
// read with it are written in their places: one that came before it (after
// the line mark of the line before), and the one that ends it, if a page
// mark does; a line mark that ends it is written as one.
void copy_numbered_line(text_io::file_type from, std::int32_t number) {
    char piece[4096];
    text_io::count page = text_io::page(from);
    std::size_t length = text_io::get_line(from, piece);
    // A line read whole stands the reader at column 1: at line 1 of the
    // next page when a page mark ended it.
    bool whole = text_io::col(from) == 1;
    bool page_ends_it = whole && text_io::line(from) == 1;
    put_page_marks(text_io::page(from) - page - (page_ends_it ? 1 : 0));
    text_io::integer_text_io::put(number, 6);
    text_io::put("  ");
    text_io::put(std::string_view(piece, length));
    while (!whole) {
        // A full piece leaves the rest of the line unread, its end at
        // least; the next piece reads on in the line.
        page = text_io::page(from);
        length = text_io::get_line(from, piece);
        text_io::put(std::string_view(piece, length));
        whole = text_io::col(from) == 1;
        page_ends_it = text_io::page(from) != page;
    }
    // A page mark inside a line is written as the character it was, with no
    // line mark before it.
    if (page_ends_it)
        text_io::put('\f');
    else
        text_io::new_line();
}

// Writes every line of `from`, numbered from 1, and the page mark after the
// last line, if there is one: get passes it over, counted, and then meets
// the end of the input.
void number_lines(text_io::file_type from) {
    // Each line is numbered with the line of the file it starts on,
    // counted across pages: an empty page's line counts, a page mark after
    // a line mark does not.
    while (!text_io::end_of_file(from))
        copy_numbered_line(from, text_io::line_in_file(from));
    const text_io::count page = text_io::page(from);
    try {
        static_cast<void>(text_io::get(from));
    } catch (const failures::failure_of<failures::END_ERROR>&) {
        put_page_marks(text_io::page(from) - page);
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
