// sum: reads integers from standard input until the end of the input and
// writes their sum on one line.
//
// Numbers are 64-bit integers, read with the whole literal syntax: signs,
// underscores, based forms and exponents, separated by blanks and line
// marks ("16#FF#", "-1_000", "2#1#E3", "4294967295"). The sum stays within
// the 64-bit range or is refused: it never wraps around.
//
// With --crlf, standard input is read as a file whose lines end with CR LF
// (as a Windows editor writes them): each CR LF is one line mark. Without
// it a CR is no blank, and a number followed by one is refused. --help
// says so, and what else sum does.
//
// What the program cannot take is reported on standard error with the line
// of the input it stands on, counted from the start across page marks, and
// the run ends with exit status 1 and no sum written:
//
//     sum: line 3: not an integer from -9223372036854775808 to 9223372036854775807
//         a literal that is malformed ("x", "1__0", "16#FF") or out of range;
//     sum: line 7: the sum leaves the range -9223372036854775808 to 9223372036854775807
//         the number on line 7 would take the sum past the 64-bit range.
//
// Any other failure (a read error, say) is not handled here: it ends the
// run through runtime::run with the termination report and status 1.
#include <cstdint>
#include <limits>
#include <string_view>

#include "failures/failure.hpp"
#include "runtime/run.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/layout.hpp"
#include "text_io/text_io.hpp"

namespace {

using number_io = text_io::integer_io<std::int64_t>;
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

// Reads the next integer of the input into `item`. Gives false at the end
// of the input: a read of width 0 first passes over blanks and line marks,
// and when the input ends there, before any character of a number, the
// read raises END_ERROR. That is the only END_ERROR such a read raises, so
// taking the kind here takes exactly the end of the list. A malformed
// number (DATA_ERROR) and every other failure go on to the caller.
bool get_next(std::int64_t& item) {
    try {
        number_io::get(item);
        return true;
    } catch (const failures::failure_of<failures::END_ERROR>&) {
        return false;
    }
}

// Writes "sum: line N: <what>" and the range on standard error, N being
// the line of the input the last read stood on (a number never spans a
// line mark), counted across pages, and sets the exit status to 1.
void report(std::string_view what) {
    const text_io::file_type errors = text_io::standard_error();
    text_io::put(errors, "sum: line ");
    number_io::put(errors, text_io::line_in_file(text_io::current_input()), 0);
    text_io::put(errors, what);
    number_io::put(errors, smallest, 0);
    text_io::put(errors, " to ");
    number_io::put(errors, largest, 0);
    text_io::new_line(errors);
    failures::set_exit_status(1);
}

// Reads and adds until the end of the input, then writes the sum.
void sum_input() {
    std::int64_t sum = 0;
    std::int64_t item = 0;
    try {
        while (get_next(item)) {
            if (item > 0 ? sum > largest - item : sum < smallest - item) {
                report(": the sum leaves the range ");
                return;
            }
            sum += item;
        }
    } catch (const failures::failure_of<failures::DATA_ERROR>&) {
        report(": not an integer from ");
        return;
    }
    number_io::put(sum, 0);
    text_io::new_line();
}

// What --help writes, a line at a time (put_line ends each one, so the
// run's end adds no line mark of its own).
constexpr std::string_view usage[] = {
    "usage: sum [--crlf]",
    "Reads integers from standard input, separated by blanks and line ends,",
    "and writes their sum.",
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
            text_io::put(errors, "sum: no option \"");
            text_io::put(errors, wrong);
            text_io::put_line(errors, "\" (sum --help tells what it takes)");
            failures::set_exit_status(1);
        } else if (help) {
            for (const std::string_view line : usage)
                text_io::put_line(line);
        } else {
            sum_input();
        }
    });
}
