// The line operations: a line discarded, a line read into a buffer, and the
// two questions a reader of lines asks before reading (is the line over, is
// the input over), all read through the character layer.
#include <string>
#include <string_view>

#include "characters/characters.hpp"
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

// Takes a code read: counts it as get counts a character it gives, unless
// it is a page mark that get passes over. Gives whether it was a character.
bool count_character(file_type file, int code) {
    if (characters::passes_page_mark(file, code))
        return false;
    characters::count_one(file->col);
    return true;
}

// end_of_file on a disk file. The first code is read as any read takes it,
// a character pushed back included, and pushed back again at the end; only
// what lies after it is read ahead and sought back to, since a seek drops
// whatever was pushed back. So nothing is read, nothing is kept, and a
// push-back made before survives.
bool only_marks_left_on_disk(file_type file) {
    const int first = characters::read(file);
    if (first != line_mark && first != characters::page_mark) {
        characters::check_read(file, first, end_of_file_read_error);
        characters::push_back(first, file, end_of_file_refused);
        return first == end_of_input;
    }
    const long after_first = runtime::platform::tell(file->stream);
    int code = end_of_input;
    if (after_first >= 0) {
        do
            code = characters::read(file);
        while (code == line_mark || code == characters::page_mark);
    }
    // A read error stays set on the stream through the seek, to be raised
    // after it.
    const bool set_back = after_first >= 0 && runtime::platform::seek(file->stream, after_first);
    characters::push_back(first, file, end_of_file_refused);
    if (!set_back)
        characters::raise_on_file(failures::DEVICE_ERROR, cannot_read_ahead, file,
                                  read_ahead_reason);
    characters::check_read(file, code, end_of_file_read_error);
    return code == end_of_input;
}

// end_of_file on a stream that cannot be set back: the marks read ahead,
// and the code after them, are kept in the record, and the reads that
// follow take them first.
bool only_marks_left_on_stream(file_type file) {
    int code = characters::read(file);
    count marks = 0;
    while (code == line_mark) {
        characters::count_one(marks);
        code = characters::read(file);
    }
    if (marks == 0) {
        characters::check_read(file, code, end_of_file_read_error);
        characters::push_back(code, file, end_of_file_refused);
        return code == end_of_input;
    }
    // Kept before a read error is raised, so that the marks are not lost
    // with it.
    characters::kept_ahead::keep(*file, marks, code);
    characters::check_read(file, code, end_of_file_read_error);
    return code == end_of_input;
}

}  // namespace

void skip_lines(file_type file, positive_count spacing, std::string_view end_message,
                std::string_view read_error) {
    // A line has a character or a mark; page marks alone are none, as for
    // get_line: "a\n\f" holds one line, not two. A line already under way
    // (a column past 1) has had its characters: when the input ends in it,
    // it was the last line, without its mark, and its empty rest is what is
    // discarded. So a get_line that filled its buffer may always be followed
    // by skip_line, even at the very end of the input.
    //
    // The characters discarded are not counted as columns: nobody sees
    // them, and the line mark sets the column to 1 anyway. So a line longer
    // than the column counter can count is discarded as any other; the
    // column keeps its value until the mark.
    bool under_way = file->col > 1;
    for (positive_count skipped = 0; skipped < spacing; ++skipped) {
        // The page marks passed while looking for a line that is not there
        // are taken off the counters again with the END_ERROR, so that they
        // are as before that line was looked for. The lines discarded before
        // it stay counted: they were read, and input is never set back.
        const count page_before = file->page;
        const count line_before = file->line;
        bool has_character = under_way;
        under_way = false;
        int code = characters::next(file, read_error);
        while (code != line_mark && code != end_of_input) {
            if (!characters::passes_page_mark(file, code))
                has_character = true;
            code = characters::next(file, read_error);
        }
        if (!has_character && code == end_of_input) {
            file->page = page_before;
            file->line = line_before;
            characters::raise_on_file(failures::END_ERROR, end_message, file, characters::messages::end_of_input_reason);
        }
        // The end of the input ends a last line as its mark would: counted
        // the same, so that the line is not under way any more.
        characters::pass_line_mark(file);
    }
}

void skip_line(file_type file, positive_count spacing) {
    if (spacing < 1)
        failures::raise_failure(failures::CONSTRAINT_ERROR, spacing_below_one);
    file_io::check_read_status(file);
    skip_lines(file, spacing, skip_line_end, skip_line_read_error);
}

void skip_line(positive_count spacing) { skip_line(current_in, spacing); }

bool end_of_line(file_type file) {
    file_io::check_look_status(file, file_io::looking::at_next);
    const int code = characters::peek(file, end_of_line_read_error, end_of_line_refused);
    return code == line_mark || code == end_of_input;
}

bool end_of_line() { return end_of_line(current_in); }

bool end_of_file(file_type file) {
    file_io::check_look_status(file, file_io::looking::past_line_marks);
    // What is kept is the marks, then the code after them. A kept end that
    // was a read error is still one, as it is when a disk file is read
    // ahead again.
    if (characters::has_look_ahead(file)) {
        const int kept = characters::kept_ahead::code(*file);
        characters::check_read(file, kept, end_of_file_read_error);
        return kept == end_of_input;
    }
    return file->is_regular_file ? only_marks_left_on_disk(file)
                                 : only_marks_left_on_stream(file);
}

bool end_of_file() { return end_of_file(current_in); }

std::size_t get_line(file_type file, char* buffer, std::size_t size) {
    file_io::check_read_status(file);
    // Page marks passed before a line that is not there are taken off the
    // counters again with the END_ERROR, as skip_line takes them off.
    const count page_before = file->page;
    const count line_before = file->line;
    std::size_t length = 0;
    while (length < size) {
        const int code = characters::next(file, get_line_read_error);
        if (code == end_of_input) {
            // A line has a character or a mark; page marks alone are none.
            if (length == 0) {
                file->page = page_before;
                file->line = line_before;
                characters::raise_on_file(failures::END_ERROR, get_line_end, file, characters::messages::end_of_input_reason);
            }
            // The end of the input ends a last line as its mark would, and
            // is counted the same, as skip_line counts it: the counters
            // after the last line do not depend on its having a mark.
            characters::pass_line_mark(file);
            return length;
        }
        if (code == line_mark) {
            characters::pass_line_mark(file);
            return length;
        }
        if (count_character(file, code))
            buffer[length++] = static_cast<char>(code);
    }
    return length;
}

std::size_t get_line(char* buffer, std::size_t size) { return get_line(current_in, buffer, size); }

std::string get_line(file_type file) {
    std::string line;
    char piece[256];
    for (;;) {
        const std::size_t length = get_line(file, piece, sizeof piece);
        line.append(piece, length);
        if (length < sizeof piece)
            return line;
        // A full piece leaves the line's end unread: its mark, or the end
        // of the input after a last line without one, which skip_line takes
        // as the mark of a line under way.
        if (end_of_line(file)) {
            skip_line(file);
            return line;
        }
    }
}

std::string get_line() { return get_line(current_in); }

}  // namespace text_io
