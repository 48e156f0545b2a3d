// hex: reads integers from standard input, any number of them on a line,
// and writes each in base 16 on a line of its own ("255" gives "16#FF#",
// "-1E3" gives "-16#3E8#").
//
// Numbers are read as the use_seq_search program reads them: Integer
// (32-bit) literals with signs, underscores, based forms and exponents,
// separated by blanks ("16#FF#", "-1_000", "2#1#E3"). Blank lines, blanks
// at the end of a line and a last line without a line mark are all fine.
//
// A line that holds a malformed number is reported on standard error, one
// line per bad input line, and the rest of it is skipped; the numbers
// before the bad one are written all the same. The report says where the
// read stopped (columns count characters, a tab as one):
//
//     line 3: unexpected 'x' at column 5
//         the read stopped at a character that cannot start or continue
//         the number ("x", "-x", "1__0", "16#FF:");
//     line 3: unexpected character 13 at column 5
//         the same, for a character that is not printable (here the
//         carriage return of a line that ends with CR LF, read without
//         --crlf);
//     line 4: not an Integer, ending at column 10
//         the text up to the blank, the end of the line or the end of the
//         input is no Integer: cut short ("16#", "12_", "1E") or out of
//         range ("2147483648").
//
// Lines are counted from the start of the input, across page marks. With
// --crlf, standard input is read as a file whose lines end with CR LF (as
// a Windows editor writes them): each CR LF is one line mark. --help says
// so.
//
// The exit status is 0 when every line was well formed and 1 when any was
// not. Any other failure (a read error, say) is not handled here: it ends
// the run through runtime::run with the termination report and status 1.
#include <cstdint>
#include <string_view>

#include "failures/failure.hpp"
#include "runtime/run.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace {

bool is_blank(char next) { return next == ' ' || next == '\t'; }

// Passes over the blanks ahead on the current line. end_of_line then tells
// whether another number follows on it: a read of width 0 would pass over
// the line mark after trailing blanks, and take its number from the next
// line or fail at the end of the input.
void skip_blanks() {
    char next = 0;
    bool line_ends = false;
    for (text_io::look_ahead(next, line_ends); !line_ends && is_blank(next);
         text_io::look_ahead(next, line_ends))
        text_io::get();
}

// Writes the report of the malformed number just refused on standard error.
// The read leaves the character it stopped at unread, and the line counter
// on the number's line: a number never spans a line mark.
void report_malformed() {
    const text_io::file_type input = text_io::current_input();
    const text_io::file_type errors = text_io::standard_error();
    char stopped_at = 0;
    bool line_ends = false;
    text_io::look_ahead(input, stopped_at, line_ends);

    text_io::put(errors, "line ");
    text_io::integer_text_io::put(errors, text_io::line_in_file(input), 0);
    if (line_ends || is_blank(stopped_at)) {
        // What was read ends just before the column the read stopped at.
        text_io::put(errors, ": not an Integer, ending at column ");
        text_io::integer_text_io::put(errors, text_io::col(input) - 1, 0);
    } else {
        text_io::put(errors, ": unexpected ");
        const int code = static_cast<unsigned char>(stopped_at);
        if (code > ' ' && code < 127) {
            text_io::put(errors, '\'');
            text_io::put(errors, stopped_at);
            text_io::put(errors, '\'');
        } else {
            text_io::put(errors, "character ");
            text_io::integer_text_io::put(errors, code, 0);
        }
        text_io::put(errors, " at column ");
        text_io::integer_text_io::put(errors, text_io::col(input), 0);
    }
    text_io::new_line(errors);
}

// Reads the numbers of the current line and writes each in base 16. Gives
// false when the line holds a malformed number, once it is reported; the
// rest of the line is then left unread. The line mark is left unread too.
bool convert_line() {
    skip_blanks();
    while (!text_io::end_of_line()) {
        std::int32_t item = 0;
        try {
            text_io::integer_text_io::get(item);
        } catch (const failures::failure_of<failures::DATA_ERROR>&) {
            report_malformed();
            return false;
        }
        text_io::integer_text_io::put(item, 0, 16);
        text_io::new_line();
        skip_blanks();
    }
    return true;
}

void convert_input() {
    bool all_well_formed = true;
    while (!text_io::end_of_file()) {
        if (!convert_line())
            all_well_formed = false;
        // Nothing is left to skip when the last line has no line mark, or
        // when only line marks are left (the loop ends on them); skip_line
        // would raise END_ERROR there.
        if (!text_io::end_of_file())
            text_io::skip_line();
    }
    if (!all_well_formed)
        failures::set_exit_status(1);
}

// What --help writes, a line at a time (put_line ends each one, so the
// run's end adds no line mark of its own).
constexpr std::string_view usage[] = {
    "usage: hex [--crlf]",
    "Writes each integer of standard input in base 16, one on a line.",
    "  --crlf  the input's lines end with CR LF (a Windows text file)",
    "  --help  writes this and ends",
};

}  // namespace

int main(int argc, char** argv) {
    // The options are read before the run starts: --crlf says how standard
    // input is set up.
    runtime::run_options options;
    std::string_view wrong;
    bool help = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view given = argv[at];
        if (given == "--crlf")
            options.standard_input_line_end = text_io::line_end::crlf;
        else if (given == "--help")
            help = true;
        else if (wrong.empty())
            wrong = given;
    }
    return runtime::run(argc, argv, options, [&] {
        if (!wrong.empty()) {
            const text_io::file_type errors = text_io::standard_error();
            text_io::put(errors, "hex: no option \"");
            text_io::put(errors, wrong);
            text_io::put_line(errors, "\" (hex --help tells what it takes)");
            failures::set_exit_status(1);
        } else if (help) {
            for (const std::string_view line : usage)
                text_io::put_line(line);
        } else {
            convert_input();
        }
    });
}
