// The layout of a text file: the position queries, the line and page
// bounds, the moves to a column or a line, and the page operations. None
// of them is on the console's hot path; the bounded writing itself lives
// with the other writes (output.cpp).
#include "text_io/layout.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>

#include "characters/characters.hpp"
#include "characters/lines_ahead.hpp"
#include "failures/raise.hpp"
#include "line_skipping.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

using characters::end_of_input;
using characters::line_mark;

using namespace messages;

// What an operation needs of its file besides being open.
enum class use { any, writing, reading };

// Takes a file and the operation's "<operation> of "; STATUS_ERROR for a
// file that is not open, MODE_ERROR for one whose mode does not allow the
// use, each naming the file. The modes are those the status checks of get
// and put allow.
void check_file(file_type file, use wanted, std::string_view operation_of) {
    if (!file_io::is_open(file))
        raise_about_file(failures::STATUS_ERROR, operation_of, file, which_is_not_open);
    if (wanted == use::writing && file->mode == text_io::file_mode::IN_FILE)
        raise_about_file(failures::MODE_ERROR, operation_of, file, which_is_an_input_file);
    if (wanted == use::reading && (file->mode == text_io::file_mode::OUT_FILE ||
                                   file->mode == text_io::file_mode::APPEND_FILE))
        raise_about_file(failures::MODE_ERROR, operation_of, file, which_is_an_output_file);
}

bool is_input(file_type file) { return file->mode == text_io::file_mode::IN_FILE; }

// Takes a file that may be written; writes `size` bytes as one block, or
// raises DEVICE_ERROR `<not_written>"name"`.
void write_block(file_type file, const char* data, std::size_t size,
                 std::string_view not_written) {
    if (size != 0 && runtime::platform::fwrite(data, size, 1, file->stream) != 1)
        raise_about_file(failures::DEVICE_ERROR, not_written, file, {});
}

// Takes a file that may be written; writes `count` blanks, a block of them
// at a time, each counted as a column once written.
void put_blanks(file_type file, count blanks) {
    static constexpr char some_blanks[] = "                                                                ";
    constexpr count at_once = sizeof some_blanks - 1;
    while (blanks > 0) {
        const count now = std::min(blanks, at_once);
        write_block(file, some_blanks, static_cast<std::size_t>(now), set_col_not_written);
        characters::count_up(file->col, static_cast<std::size_t>(now));
        blanks -= now;
    }
}

// Takes a file that may be written; writes one mark, or raises
// DEVICE_ERROR `new_page could not write to "name"`.
void put_mark(file_type file, char mark) { write_block(file, &mark, 1, new_page_not_written); }

// Takes a file that may be written; writes one line mark as its lines end
// (CR LF on a file whose lines end so), in one block, as put_mark writes.
void put_line_end(file_type file) {
    if (file->line_ends == text_io::line_end::crlf)
        write_block(file, "\r\n", 2, new_page_not_written);
    else
        put_mark(file, '\n');
}

// skip_page's discarding, with the messages of the operation that runs it.
// The counters move only once the page is skipped: a failure leaves them
// as they were.
void skip_to_next_page(file_type file, std::string_view end_message,
                       std::string_view read_error) {
    // A page under way (past its first column) has had something: when
    // the input ends in it, it was the last page, without its mark.
    bool has_anything = file->line > 1 || file->col > 1;
    // The lines of the file the rest of the page holds: one for each line
    // mark, and one for a line under way where the page ends (its page
    // mark, or the end of the input, ends it as its line mark would).
    characters::line_place place = characters::place_of(file);
    std::size_t lines_passed = 0;
    for (;;) {
        const int code = characters::next(file, read_error);
        if (code == end_of_input) {
            if (!has_anything)
                characters::raise_on_file(failures::END_ERROR, end_message, file, characters::messages::end_of_input_reason);
            break;
        }
        // From a pipe or a terminal an FF is a character like any other.
        if (characters::is_page_mark(file, code))
            break;
        has_anything = true;
        if (code == line_mark) {
            ++lines_passed;
            place = characters::line_place::after_line_mark;
        } else {
            place = characters::line_place::under_way;
        }
    }
    if (characters::page_mark_ends_line(place))
        ++lines_passed;
    // Every counter checked before any moves.
    if (file->page == std::numeric_limits<count>::max())
        characters::raise_counter_overflow();
    characters::count_up(file->line_in_file, lines_passed);
    ++file->page;
    file->line = 1;
    file->col = 1;
}

void set_col_of_output(file_type file, positive_count to) {
    if (file->line_length != 0 && to > file->line_length)
        raise_about_file(failures::LAYOUT_ERROR, set_col_past_line_length, file, {});
    if (to == file->col)
        return;
    if (to < file->col)
        new_line(file, 1);
    put_blanks(file, to - file->col);
}

void set_col_of_input(file_type file, positive_count to) {
    file_io::end_polling(file);
    // Already there: nothing is read.
    if (to == file->col)
        return;
    for (;;) {
        const int code = characters::next(file, set_col_read_error);
        if (code == end_of_input)
            characters::raise_on_file(failures::END_ERROR, set_col_end, file, characters::messages::end_of_input_reason);
        if (code == line_mark) {
            characters::pass_line_mark(file);
        } else if (!characters::passes_page_mark(file, code)) {
            if (file->col == to) {
                characters::push_back(code, file, set_col_refused);
                return;
            }
            characters::count_one(file->col);
        }
    }
}

void set_line_of_output(file_type file, positive_count to) {
    if (file->page_length != 0 && to > file->page_length)
        raise_about_file(failures::LAYOUT_ERROR, set_line_past_page_length, file, {});
    if (to == file->line)
        return;
    if (to < file->line) {
        new_page(file);
        if (to > 1)
            new_line(file, to - 1);
        return;
    }
    new_line(file, to - file->line);
}

void set_line_of_input(file_type file, positive_count to) {
    file_io::end_polling(file);
    if (to < file->line)
        skip_to_next_page(file, set_line_end, set_line_read_error);
    // A page mark passed on the way starts the count again from line 1,
    // so the lines are discarded one at a time.
    while (file->line < to)
        skip_lines(file, 1, set_line_end, set_line_read_error);
}

}  // namespace

count col(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::any, col_of);
    return file->col;
}

count col() { return col(current_out); }

count line(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::any, line_of);
    return file->line;
}

count line() { return line(current_out); }

count line_in_file(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::any, line_in_file_of);
    return file->line_in_file;
}

count line_in_file() { return line_in_file(current_out); }

count page(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::any, page_of);
    return file->page;
}

count page() { return page(current_out); }

void set_line_length(file_type file, count to) {
    const file_io::operation_hold hold(file);
    if (to < 0)
        failures::raise_failure(failures::CONSTRAINT_ERROR, line_length_below_zero);
    check_file(file, use::writing, set_line_length_of);
    file->line_length = to;
}

void set_line_length(count to) { set_line_length(current_out, to); }

void set_page_length(file_type file, count to) {
    const file_io::operation_hold hold(file);
    if (to < 0)
        failures::raise_failure(failures::CONSTRAINT_ERROR, page_length_below_zero);
    check_file(file, use::writing, set_page_length_of);
    file->page_length = to;
}

void set_page_length(count to) { set_page_length(current_out, to); }

count line_length(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::writing, line_length_of);
    return file->line_length;
}

count line_length() { return line_length(current_out); }

count page_length(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::writing, page_length_of);
    return file->page_length;
}

count page_length() { return page_length(current_out); }

void new_page(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::writing, new_page_of);
    // An open line is ended; so is an empty page, which gets an empty
    // line: a page is never without one.
    if (file->col != 1 || file->line == 1) {
        put_line_end(file);
        characters::pass_line_mark(file);
    }
    put_mark(file, '\f');
    characters::count_one(file->page);
    file->line = 1;
    file->col = 1;
}

void new_page() { new_page(current_out); }

void set_col(file_type file, positive_count to) {
    const file_io::operation_hold hold(file);
    if (to < 1)
        failures::raise_failure(failures::CONSTRAINT_ERROR, column_below_one);
    check_file(file, use::any, set_col_of);
    if (is_input(file))
        set_col_of_input(file, to);
    else
        set_col_of_output(file, to);
}

void set_col(positive_count to) { set_col(current_out, to); }

void set_line(file_type file, positive_count to) {
    const file_io::operation_hold hold(file);
    if (to < 1)
        failures::raise_failure(failures::CONSTRAINT_ERROR, line_below_one);
    check_file(file, use::any, set_line_of);
    if (is_input(file))
        set_line_of_input(file, to);
    else
        set_line_of_output(file, to);
}

void set_line(positive_count to) { set_line(current_out, to); }

void skip_page(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::reading, skip_page_of);
    file_io::end_polling(file);
    skip_to_next_page(file, skip_page_end, skip_page_read_error);
}

void skip_page() { skip_page(current_in); }

bool end_of_page(file_type file) {
    const file_io::operation_hold hold(file);
    check_file(file, use::reading, end_of_page_of);
    file_io::end_polling_if_look_waits(file, file_io::looking::past_line_marks);
    return characters::page_ends_ahead(file, end_of_page_read_error);
}

bool end_of_page() { return end_of_page(current_in); }

}  // namespace text_io
