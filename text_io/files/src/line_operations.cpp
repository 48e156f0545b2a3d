// The line operations: a line discarded, a line read into a buffer or into
// a string of one's own, the lines as a range, and the two questions a
// reader of lines asks before reading (is the line over, is the input
// over), all read through the character layer.
#include <algorithm>
#include <cstddef>
#include <string>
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

}  // namespace

void skip_lines(file_type file, positive_count spacing, std::string_view end_message,
                std::string_view read_error) {
    // Lines end where the reading of lines says (characters/lines_ahead.hpp).
    // A line already under way (a column past 1) has had its characters:
    // when the input ends in it, it was the last line, without its mark,
    // and its empty rest is what is discarded. So a get_line that filled
    // its buffer may always be followed by skip_line, even at the very end
    // of the input.
    //
    // The characters discarded are not counted as columns: nobody sees
    // them, and the line's end sets the column to 1 anyway. So a line
    // longer than the column counter can count is discarded as any other;
    // the column keeps its value until the line's end.
    bool under_way = file->col > 1;
    for (positive_count skipped = 0; skipped < spacing; ++skipped) {
        // The page marks passed while looking for a line that is not there
        // are taken off the counters again with the END_ERROR, so that they
        // are as before that line was looked for. The lines discarded before
        // it stay counted: they were read, and input is never set back.
        const count page_before = file->page;
        const count line_before = file->line;
        const count line_in_file_before = file->line_in_file;
        for (;;) {
            const int code = characters::next(file, read_error);
            if (code == line_mark) {
                characters::pass_line_mark(file);
                break;
            }
            if (characters::is_page_mark(file, code)) {
                // Not under way, the column is 1: the line is empty, and
                // the page mark ends it unless a line mark just did.
                const bool ends_line = under_way || file->line == 1;
                characters::pass_page_mark(file, ends_line);
                if (ends_line)
                    break;
                continue;
            }
            if (code == end_of_input) {
                if (!under_way) {
                    file->page = page_before;
                    file->line = line_before;
                    file->line_in_file = line_in_file_before;
                    characters::raise_on_file(failures::END_ERROR, end_message, file,
                                              characters::messages::end_of_input_reason);
                }
                // The end of the input ends a last line as its mark would:
                // counted the same.
                characters::pass_line_mark(file);
                break;
            }
            under_way = true;
        }
        under_way = false;
    }
}

void skip_line(file_type file, positive_count spacing) {
    const file_io::operation_hold hold(file);
    if (spacing < 1)
        failures::raise_failure(failures::CONSTRAINT_ERROR, spacing_below_one);
    file_io::check_read_status(file);
    skip_lines(file, spacing, skip_line_end, skip_line_read_error);
}

void skip_line(positive_count spacing) { skip_line(current_in, spacing); }

bool end_of_line(file_type file) {
    const file_io::operation_hold hold(file);
    file_io::check_look_status(file, file_io::looking::at_next);
    int next = 0;
    return characters::line_ends_ahead(file, next, end_of_line_read_error);
}

bool end_of_line() { return end_of_line(current_in); }

bool end_of_file(file_type file) {
    const file_io::operation_hold hold(file);
    file_io::check_look_status(file, file_io::looking::past_line_marks);
    return characters::file_ends_ahead(file, end_of_file_read_error);
}

bool end_of_file() { return end_of_file(current_in); }

namespace {

// What the reading of a line does when the input ends before the line has a
// character or a mark: get_line raises END_ERROR, read_line and the line
// range say that no line is left.
enum class at_the_end : bool { raise, tell };

// Given by get_line_characters, when told to tell, for no line left.
constexpr std::size_t no_line_left = static_cast<std::size_t>(-1);

// get_line as it runs with the file held (file_io::with_file_held): out of
// line, one body for get_line, read_line and the line range on both roads.
[[gnu::noinline]] std::size_t get_line_characters(file_type file, char* buffer,
                                                  std::size_t size, at_the_end at_end,
                                                  std::string_view read_error) {
    file_io::check_read_status(file);
    // Page marks passed before a line that is not there are taken off the
    // counters again with the END_ERROR, as skip_line takes them off.
    const count page_before = file->page;
    const count line_before = file->line;
    const count line_in_file_before = file->line_in_file;
    std::size_t length = 0;
    while (length < size) {
        // The characters the stream holds are copied a run at a time; the
        // marks, a refill and the end are read one at a time below.
        length += characters::take_line_characters(file, buffer + length, size - length);
        if (length == size)
            break;
        const int code = characters::next(file, read_error);
        if (code == line_mark) {
            characters::pass_line_mark(file);
            return length;
        }
        if (characters::is_page_mark(file, code)) {
            const bool ends_line =
                characters::page_mark_ends_line(characters::place_of(file));
            characters::pass_page_mark(file, ends_line);
            if (ends_line)
                return length;
            continue;
        }
        if (code == end_of_input) {
            // A line has a character or a mark: at column 1 there is none.
            if (file->col == 1) {
                file->page = page_before;
                file->line = line_before;
                file->line_in_file = line_in_file_before;
                if (at_end == at_the_end::tell)
                    return no_line_left;
                characters::raise_on_file(failures::END_ERROR, get_line_end, file,
                                          characters::messages::end_of_input_reason);
            }
            // The end of the input ends a last line as its mark would, and
            // is counted the same, as skip_line counts it: the counters
            // after the last line do not depend on its having a mark.
            characters::pass_line_mark(file);
            return length;
        }
        characters::count_one(file->col);
        buffer[length++] = static_cast<char>(code);
    }
    return length;
}

// Reads the next line into `line`, its storage reused, and gives true; or,
// told to tell, gives false with `line` empty when no line is left. The
// line is read straight into the string, in pieces that it holds already
// (the first one small, so that a string left long by an earlier line is
// not cleared whole for a short one), and grown twice over only when a
// piece it holds is full: a full piece leaves the line's end unread, and
// the next piece reads on in the line under way.
bool read_line_into(file_type file, std::string& line, at_the_end at_end,
                    std::string_view read_error) {
    constexpr std::size_t first_piece = 128;
    const file_io::operation_hold hold(file);
    std::size_t length = 0;
    try {
        for (;;) {
            std::size_t room = std::max(first_piece, 2 * length);
            if (room > line.capacity() && length < line.capacity())
                room = line.capacity();
            line.resize(room);
            const std::size_t taken = file_io::with_file_held<&get_line_characters>(
                file, line.data() + length, room - length, at_end, read_error);
            if (taken == no_line_left) {
                line.clear();
                return false;
            }
            length += taken;
            if (length < room)
                break;
            // The string is full: one more character says whether the line
            // ends here (its mark taken, nothing stored) or goes on, so that
            // a line exactly as long as the string's room does not grow it.
            if (length == line.capacity()) {
                char next = 0;
                if (file_io::with_file_held<&get_line_characters>(file, &next, 1, at_end,
                                                                  read_error) == 0)
                    break;
                line.resize(2 * length);
                line[length++] = next;
            }
        }
    } catch (...) {
        line.clear();
        throw;
    }
    line.resize(length);
    return true;
}

}  // namespace

std::size_t get_line(file_type file, char* buffer, std::size_t size) {
    return file_io::with_file_held<&get_line_characters>(file, buffer, size, at_the_end::raise,
                                                         get_line_read_error);
}

std::size_t get_line(char* buffer, std::size_t size) { return get_line(current_in, buffer, size); }

std::string get_line(file_type file) {
    std::string line;
    read_line_into(file, line, at_the_end::raise, get_line_read_error);
    return line;
}

std::string get_line() { return get_line(current_in); }

void get_line(file_type file, std::string& line) {
    read_line_into(file, line, at_the_end::raise, get_line_read_error);
}

void get_line(std::string& line) { get_line(current_in, line); }

bool read_line(file_type file, std::string& line) {
    return read_line_into(file, line, at_the_end::tell, read_line_read_error);
}

bool read_line(std::string& line) { return read_line(current_in, line); }

void line_range::step() {
    ended_ = !read_line_into(file_, line_, at_the_end::tell, lines_read_error);
}

line_range lines(file_type file) noexcept { return line_range(file); }

line_range lines() noexcept { return line_range(current_in); }

}  // namespace text_io
