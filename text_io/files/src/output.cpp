// Output: put of a character and of a string, put_line, new_line, and the
// character and block writes under them. The column counts every character
// written, line marks written by put included; put_line and new_line count
// their marks as lines. An unbuffered console gets as few platform writes
// as the text allows: a string is one block write, a line of up to 512
// characters one block write with its mark.
//
// A file with a bounded line length breaks what it is given into lines of
// that length, and one with a bounded page length follows the line mark
// that ends a full page with a page mark. The standard files, and the
// dialogue that writes them, are unbounded: each operation tests for a
// bound once, and the bounded work is out of line.
#include <algorithm>
#include <cerrno>

#include "characters/characters.hpp"
#include "characters/messages.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// DEVICE_ERROR `message`: the platform did not take a write to `file`.
// Out of line, so that the writes that succeed pay nothing for it. When a
// write-out of the stream's buffer failed with bytes of earlier operations
// in it, theirs were the bytes not written: the message is the first of
// them's, and what the buffer holds is forgotten, as an unbuffered write
// would have lost it.
[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void raise_not_written(std::string_view message,
                                                                    file_io::AFCB* written) {
    const int error = errno;
    auto* file = static_cast<Text_AFCB*>(written);
    // Only a write-out that failed sets the stream's error indicator; a
    // write refused without one (as a test's replacement refuses it) lost
    // this operation's bytes alone.
    if (file->tracks_unwritten && runtime::platform::write_out_failed(file->stream)) {
        if (!file->first_unwritten.empty())
            message = file->first_unwritten;
        file->first_unwritten = {};
        runtime::platform::discard_output(file->stream);
    }
    characters::raise_on_file(failures::DEVICE_ERROR, message, file,
                              write_failure_reason(*file, error));
}

// Takes a file that keeps written bytes for a reader, after a write of
// `written` bytes whose failure would have raised `message`: when the
// buffer holds no more than them, the earlier ones went out, and the
// first bytes held are this write's.
inline void note_unwritten(Text_AFCB& file, std::size_t written, std::string_view message) {
    const std::size_t held = runtime::platform::pending_output(file.stream);
    if (held == 0)
        file.first_unwritten = {};
    else if (held <= written)
        file.first_unwritten = message;
}

// Takes a file that keeps written bytes for a reader, before a write of
// `size` bytes: what the buffer holds goes out first when they would not
// fit, so that the C library never writes it out on its own inside the
// write, where the end of a run by a signal could not tell what went out.
inline void before_writing(file_io::AFCB* written, std::size_t size) {
    auto* file = static_cast<Text_AFCB*>(written);
    if (file->tracks_unwritten && runtime::platform::output_room(file->stream) < size) [[unlikely]]
        write_out(*file);
}

// Takes a file just written with `size` bytes, the last of them `last`.
inline void count_written(file_io::AFCB* written, std::size_t size, unsigned char last,
                          std::string_view message) {
    auto* file = static_cast<Text_AFCB*>(written);
    file->last_written = last;
    if (file->tracks_unwritten) [[unlikely]]
        note_unwritten(*file, size, message);
}

}  // namespace
}  // namespace text_io

namespace text_io::file_io {

void write_buf(AFCB* file, const void* data, std::size_t size) {
    // An empty block has nothing to send and cannot fail to be sent.
    if (size == 0)
        return;
    text_io::before_writing(file, size);
    if (runtime::platform::fwrite(data, size, 1, file->stream) != 1)
        text_io::raise_not_written(text_io::messages::block_not_written, file);
    text_io::count_written(file, size, static_cast<const unsigned char*>(data)[size - 1],
                           text_io::messages::block_not_written);
}

}  // namespace text_io::file_io

namespace text_io {
namespace {

// Bounded output, out of line.

// Takes a file of bounded line length; a line that is full (the column
// past the length) is ended, so that the next character starts a line.
[[gnu::noinline]] void end_full_line(file_type file) {
    if (file->col > file->line_length)
        new_line(file, 1);
}

// Takes a text that is not empty and a file of bounded line length. Writes
// the text line by line, each piece in one block and each full line ended
// by new_line, except the last piece, which fits what is left of the
// current line and is given back unwritten. With a line length of 4 and
// the column at 3, "abcdefg" writes "ab", a line mark and "cdef", a line
// mark, and gives back "g".
std::string_view put_leading_pieces(file_type file, std::string_view item) {
    end_full_line(file);
    for (;;) {
        const auto room = static_cast<std::size_t>(file->line_length - file->col) + 1;
        if (item.size() <= room)
            return item;
        file_io::write_buf(file, item.data(), room);
        characters::count_up(file->col, room);
        item.remove_prefix(room);
        new_line(file, 1);
    }
}

[[gnu::noinline]] void put_in_lines(file_type file, std::string_view item) {
    item = put_leading_pieces(file, item);
    file_io::write_buf(file, item.data(), item.size());
    characters::count_up(file->col, item.size());
}

// Takes a file whose line counter just moved past a line mark written;
// when a bounded page is full, writes the page mark after it: the next
// page starts, at line 1.
void end_full_page(file_type file) {
    if (file->page_length == 0 || file->line <= file->page_length)
        return;
    putc('\f', file);
    characters::count_one(file->page);
    file->line = 1;
}

[[gnu::noinline]] void new_lines_in_pages(file_type file, positive_count spacing) {
    for (positive_count mark = 0; mark < spacing; ++mark) {
        if (file->line_ends == text_io::line_end::crlf)
            putc('\r', file);
        putc('\n', file);
        characters::pass_line_mark(file);
        end_full_page(file);
    }
    file->col = 1;
}

// putc on a file known to be open: a line or page mark, and what putc
// writes, in place in the operation that writes it.
inline void write_mark(int code, file_type file) {
    before_writing(file, 1);
    if (runtime::platform::fputc(code, file->stream) == -1)
        raise_not_written(messages::mark_not_written, file);
    count_written(file, 1, static_cast<unsigned char>(code), messages::mark_not_written);
}

// The form with a file and the form on current_out place a failed write
// differently, so each passes the message that names its own call.
[[gnu::noinline]] void write_character(file_type file, char item, std::string_view failed_write) {
    file_io::check_write_status(file);
    if (file->line_length != 0) [[unlikely]]
        end_full_line(file);
    before_writing(file, 1);
    if (runtime::platform::fputc(static_cast<unsigned char>(item), file->stream) == -1)
        raise_not_written(failed_write, file);
    count_written(file, 1, static_cast<unsigned char>(item), failed_write);
    characters::count_one(file->col);
}

void put_character(file_type file, char item, std::string_view failed_write) {
    file_io::with_file_held<&write_character>(file, item, failed_write);
}

// The longest tail of a line that goes out in one write with its mark.
constexpr std::size_t staged_characters = 512;

// Takes a file that may be written; writes the text and a line mark, the
// mark in one block with up to 512 characters before it. Inline in both
// put_lines, so that the unbounded one stays a single function.
[[gnu::always_inline]] inline void put_staged_line(file_type file, std::string_view item) {
    // A longer line sends its head on its own, so that the tail and the
    // mark still fit the staging area: 600 characters go out as 88, then
    // as 512 and the line mark.
    if (item.size() > staged_characters) {
        const std::size_t head = item.size() - staged_characters;
        file_io::write_buf(file, item.data(), head);
        item.remove_prefix(head);
    }
    char staging[staged_characters + 2];
    std::copy(item.begin(), item.end(), staging);
    std::size_t staged = item.size();
    if (file->line_ends == text_io::line_end::crlf) [[unlikely]]
        staging[staged++] = '\r';
    staging[staged++] = '\n';
    // Counted before the write: a failed final write leaves the line
    // counted and the column where it was.
    characters::count_line_mark(file);
    file_io::write_buf(file, staging, staged);
    file->col = 1;
}

// put_line on a file with a bounded line or page length: the lines before
// the last piece as put writes them, the last piece with the mark in one
// block, and a page mark when that mark ended a full page.
[[gnu::noinline]] void put_line_bounded(file_type file, std::string_view item) {
    if (file->line_length != 0 && !item.empty())
        item = put_leading_pieces(file, item);
    put_staged_line(file, item);
    end_full_page(file);
}

// The operations of put, put_line and new_line as they run with the file
// held (file_io::with_file_held): out of line, one body for both roads.

[[gnu::noinline]] void put_string(file_type file, std::string_view item) {
    file_io::check_write_status(file);
    if (item.empty())
        return;
    if (file->line_length != 0) [[unlikely]] {
        put_in_lines(file, item);
        return;
    }
    file_io::write_buf(file, item.data(), item.size());
    // Line marks inside the string are not looked for: they are columns.
    characters::count_up(file->col, item.size());
}

[[gnu::noinline]] void put_one_line(file_type file, std::string_view item) {
    file_io::check_write_status(file);
    // Both lengths tested at once: an unbounded file has them both 0.
    if ((file->line_length | file->page_length) != 0) [[unlikely]] {
        put_line_bounded(file, item);
        return;
    }
    put_staged_line(file, item);
}

[[gnu::noinline]] void write_line_marks(file_type file, positive_count spacing) {
    // A spacing below 1 is a fault of the caller's value, found before the
    // file is looked at.
    if (spacing < 1)
        failures::rcheck_04(characters::messages::checks_unit, messages::spacing_check_line);
    file_io::check_write_status(file);
    if (file->page_length != 0 || file->line_ends == text_io::line_end::crlf) [[unlikely]] {
        new_lines_in_pages(file, spacing);
        return;
    }
    for (positive_count mark = 0; mark < spacing; ++mark) {
        write_mark('\n', file);
        characters::count_line_mark(file);
    }
    file->col = 1;
}

}  // namespace

void putc(int code, file_type file) {
    // A closed file has no stream left to write: refused as the status
    // checks refuse a file that is not open. No mode check, no counter:
    // the callers keep both.
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_write_status(file);
    write_mark(code, file);
}

void put(file_type file, char item) { put_character(file, item, messages::put_with_file_failed); }

void put(char item) { put_character(current_out, item, messages::put_on_current_failed); }

void put(file_type file, std::string_view item) {
    file_io::with_file_held<&put_string>(file, item);
}

void put(std::string_view item) { put(current_out, item); }

void put_line(file_type file, std::string_view item) {
    file_io::with_file_held<&put_one_line>(file, item);
}

void put_line(std::string_view item) { put_line(current_out, item); }

void new_line(file_type file, positive_count spacing) {
    file_io::with_file_held<&write_line_marks>(file, spacing);
}

void new_line(positive_count spacing) { new_line(current_out, spacing); }

}  // namespace text_io
