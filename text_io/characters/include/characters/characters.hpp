// The character layer: every character a text file gives goes through here,
// whether the character get, the integer loaders or the line operations
// read it. One character is read, pushed back or looked at, the counters
// step with one overflow rule, and line and page marks are passed over by
// one rule. Most operations take the failure messages of the operation that
// calls them as arguments: the messages differ, the rules do not. The read
// that get and the skip before a number share names its own
// (characters/messages.hpp).
//
// The fast paths are inline and end in the platform's one-character read;
// everything rare (a read that gave nothing, a refused push-back, an
// overflowing counter, characters kept back in the record, a carriage
// return) is out of line.
//
// A file whose lines end with CR LF (text_io::line_end::crlf) is read here
// as if each CR LF were a line feed alone: the read that meets the CR
// takes the LF with it and gives the line mark, so every layer above sees
// one line mark and counts it once (column 1 after it). A CR that no LF
// follows is given as itself; the character after it is read to know
// that, and kept in the record for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "characters/messages.hpp"
#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "platform/stream.hpp"
#include "text_io/text_afcb.hpp"

namespace text_io::characters {

// The end-of-input value of every read here; never stored, never pushed
// back.
inline constexpr int end_of_input = -1;
inline constexpr int line_mark = '\n';
inline constexpr int page_mark = '\f';
inline constexpr int carriage_return = '\r';

// Out of line: the failures, and the look-ahead kept in the record.

// Raises `kind` with `message`, the system's own text, and with what and
// where as data (failures::failure::reason(), file_name(), line(), col()):
// `reason` in plain words, the name of `file` unless it is null, and its
// line and column, where the operation stands, while it is open. The one
// raise of every failure of an operation on a text file.
[[noreturn]] void raise_on_file(failures::exception_data& kind, std::string_view message,
                                const Text_AFCB* file, std::string_view reason);
// The same failure, not raised: prepared in the calling thread's
// occurrence for a raiser that prepares one (failures::detail::
// scratch_occurrence), for an operation that gives its failure as a value
// or has its caller raise it.
void prepare_on_file(failures::exception_data& kind, std::string_view message,
                     const Text_AFCB* file, std::string_view reason);

// Takes an open file; sets the place in `about` to where it stands: its
// line in the file, page, line in the page and column. The one place every
// failure about a file's position takes it from.
inline void set_place(failures::what_and_where& about, const Text_AFCB* file) {
    about.line = file->line_in_file;
    about.page = file->page;
    about.line_in_page = file->line;
    about.col = file->col;
}

// CONSTRAINT_ERROR "a-textio overflow check failed".
[[noreturn]] void raise_counter_overflow();
// END_ERROR messages::end_of_input: get, or the skip before a number, met
// the end of the input of `file`.
[[noreturn]] void raise_end_of_input(file_type file);
// Takes the end-of-input value a read gave: DEVICE_ERROR `read_error` when
// the stream's error indicator is set, so that what came was a read error.
void check_end_of_input(file_type file, std::string_view read_error);
// DEVICE_ERROR `refused`: `file` did not take a character back.
[[noreturn]] void raise_push_back_refused(std::string_view refused, file_type file);
// The next code of a file whose record holds characters read ahead.
int take_look_ahead(file_type file);
// Takes an open file whose stream just gave a carriage return, and whose
// record keeps nothing read ahead; gives what the read gives: the line
// mark when the file's lines end with CR LF and a line feed follows (both
// taken), else the carriage return, the character after it (if one was
// read) kept in the record.
int join_line_end(file_type file);
// Takes a character code just read from a file whose record still holds
// characters read ahead; puts it back in front of them, or raises
// DEVICE_ERROR `refused` when the record has no room left.
void keep_in_look_ahead(int code, file_type file, std::string_view refused);

// Takes a page, line or column counter and the number of marks or
// characters just read or written; adds them, or raises CONSTRAINT_ERROR
// and leaves the counter as it was when the sum would pass 2147483647. A
// run long enough to get there is a run whose counts are already wrong, and
// wrapping round to negative numbers would hide it. Example: a column of
// 2147483640 takes 7 more characters (to 2147483647) but not 8.
inline void count_up(count& counter, std::size_t amount) {
    constexpr std::int64_t last = std::numeric_limits<count>::max();
    // Worked in 64 bits, so that the room left is exact for any counter.
    const auto room = static_cast<std::uint64_t>(last - std::int64_t{counter});
    if (amount > room) [[unlikely]]
        raise_counter_overflow();
    counter = static_cast<count>(counter + static_cast<std::int64_t>(amount));
}

inline void count_one(count& counter) {
    if (counter == std::numeric_limits<count>::max()) [[unlikely]]
        raise_counter_overflow();
    ++counter;
}

// The characters a record keeps read ahead of its stream, oldest first:
// what the reads take before the stream's. Never the end of the input.
// They are kept as the reads give them (a CR LF as its line mark), but for
// a carriage return kept last on a file whose lines end with CR LF: the
// character after it is still the stream's, and the read that takes it,
// or the look that reaches it, asks the stream whether an LF follows.
struct kept_ahead {
    static constexpr std::uint8_t room = Text_AFCB::kept_room;
    static std::uint8_t count(const Text_AFCB& file) { return file.kept_count; }
    // Takes an open file and a place below count(); the code kept there.
    static int at(const Text_AFCB& file, std::uint8_t place) { return file.kept[place]; }
    // Takes an open file with room left and a character code; keeps it
    // after the others (read ahead) or before them (pushed back).
    static void add_last(Text_AFCB& file, int code) {
        file.kept[file.kept_count++] = static_cast<unsigned char>(code);
    }
    static void add_first(Text_AFCB& file, int code) {
        for (std::uint8_t place = file.kept_count; place > 0; --place)
            file.kept[place] = file.kept[place - 1];
        file.kept[0] = static_cast<unsigned char>(code);
        ++file.kept_count;
    }
    // Takes an open file that keeps a code; gives the first and keeps the
    // rest.
    static int take_first(Text_AFCB& file) {
        const int code = file.kept[0];
        --file.kept_count;
        for (std::uint8_t place = 0; place < file.kept_count; ++place)
            file.kept[place] = file.kept[place + 1];
        return code;
    }
    // Takes an open file that keeps a code; the last one becomes `code`.
    static void replace_last(Text_AFCB& file, int code) {
        file.kept[file.kept_count - 1] = static_cast<unsigned char>(code);
    }
    // Takes an open file; keeps nothing any more.
    static void forget(Text_AFCB& file) { file.kept_count = 0; }
};

// True while the record holds characters read ahead of the stream; they
// are read before the stream's.
inline bool has_look_ahead(const Text_AFCB* file) { return kept_ahead::count(*file) != 0; }

// Takes an open file; gives its next code, 0..255, or end_of_input, which
// stands for the end of the input or a read error alike. Changes no
// counter. A caller that reads a run of characters may test for the read
// error once, with check_read, after the run.
inline int read(file_type file) {
    if (has_look_ahead(file)) [[unlikely]]
        return take_look_ahead(file);
    const int code = runtime::platform::fgetc(file->stream);
    if (code == carriage_return) [[unlikely]]
        return join_line_end(file);
    return code;
}

// Takes an open file; the characters its stream holds read ahead, which
// the next reads give one by one as they stand, but for a carriage return
// (a CR LF may be read as its line mark): a reader that looks at them in
// place, stopping at the first it cannot use, and takes those it used with
// take_held, reads what read would have given it, without a call per
// character and with nothing to push back. Empty while the record keeps
// characters read ahead, when the stream holds nothing, or while the
// platform's calls are replaced: every read then goes through read.
inline std::string_view held_characters(file_type file) {
    if (has_look_ahead(file)) [[unlikely]]
        return {};
    return runtime::platform::held_input(file->stream);
}

// Takes an open file and a count no larger than held_characters' size,
// none of them a carriage return: those characters are read. No counter
// moves.
inline void take_held(file_type file, std::size_t taken) {
    runtime::platform::take_held(file->stream, taken);
}

// read, for a read of one key as it was typed (get_immediate): a carriage
// return is given as itself, whatever the file's line ends, so that a key
// never waits for the one after it.
inline int read_as_typed(file_type file) {
    if (has_look_ahead(file)) [[unlikely]]
        return kept_ahead::take_first(*file);
    return runtime::platform::fgetc(file->stream);
}

// Takes an open file and room for `room` characters at `out`; copies there
// the characters of the line that the stream holds read ahead, up to the
// first line mark (or page mark of a disk file, or carriage return of a
// file whose lines end with CR LF), the end of what it holds,
// `room` characters or the column counter's limit, whichever comes first,
// reads and counts them as columns, and gives how many. The marks, the end
// of the input and everything rare are left to the reads one character at
// a time. Nothing is taken while the record keeps characters read ahead.
inline std::size_t take_line_characters(file_type file, char* out, std::size_t room) {
    if (has_look_ahead(file)) [[unlikely]]
        return 0;
    const std::string_view held = runtime::platform::held_input(file->stream);
    std::size_t taken = held.size() < room ? held.size() : room;
    if (taken == 0)
        return 0;
    const char* const from = held.data();
    if (const void* mark = std::memchr(from, line_mark, taken))
        taken = static_cast<std::size_t>(static_cast<const char*>(mark) - from);
    if (file->is_regular_file)
        if (const void* mark = std::memchr(from, page_mark, taken))
            taken = static_cast<std::size_t>(static_cast<const char*>(mark) - from);
    // A CR is left to the read of one character, which joins it with the
    // LF after it, even when that LF is not in the stream's buffer yet.
    if (file->line_ends == text_io::line_end::crlf)
        if (const void* mark = std::memchr(from, carriage_return, taken))
            taken = static_cast<std::size_t>(static_cast<const char*>(mark) - from);
    const auto columns_left =
        static_cast<std::size_t>(std::numeric_limits<count>::max() - file->col);
    if (taken > columns_left) [[unlikely]]
        taken = columns_left;
    if (taken == 0)
        return 0;
    std::memcpy(out, from, taken);
    runtime::platform::take_held(file->stream, taken);
    file->col = static_cast<count>(file->col + static_cast<std::int64_t>(taken));
    return taken;
}

// Takes an open file and the code its last read gave; DEVICE_ERROR
// `read_error` when that was end_of_input because of a read error.
inline void check_read(file_type file, int code, std::string_view read_error) {
    if (code == end_of_input) [[unlikely]]
        check_end_of_input(file, read_error);
}

// read, then check_read: the one read of a character above the platform.
inline int next(file_type file, std::string_view read_error) {
    const int code = read(file);
    check_read(file, code, read_error);
    return code;
}

// Takes a code that the last read of an open file gave; pushes it back, so
// that it is the next one read. end_of_input is not pushed back. One
// character is pushed back at a time, all that the platform guarantees;
// when the platform refuses: DEVICE_ERROR `refused`.
inline void push_back(int code, file_type file, std::string_view refused) {
    if (code == end_of_input)
        return;
    if (has_look_ahead(file)) [[unlikely]] {
        keep_in_look_ahead(code, file, refused);
        return;
    }
    if (runtime::platform::ungetc(code, file->stream) == end_of_input) [[unlikely]]
        raise_push_back_refused(refused, file);
}

// Takes an open file; gives its next code (or end_of_input) and leaves it
// unread. Raises as next and push_back do.
inline int peek(file_type file, std::string_view read_error, std::string_view refused) {
    const int code = next(file, read_error);
    push_back(code, file, refused);
    return code;
}

// The counting of a line mark read or written in the line counters, the
// line of the page and the line of the file: both checked before either
// moves, so that a failure leaves them as they were.
inline void count_line_mark(file_type file) {
    constexpr count last = std::numeric_limits<count>::max();
    if (file->line == last || file->line_in_file == last) [[unlikely]]
        raise_counter_overflow();
    ++file->line;
    ++file->line_in_file;
}

// The counting of a line mark read or written: the next line starts, at
// column 1.
inline void pass_line_mark(file_type file) {
    count_line_mark(file);
    file->col = 1;
}

// True when `code` is a page mark of `file`: only a disk file has pages.
// From a terminal or a pipe an FF is what the user typed or sent, an
// ordinary character.
inline bool is_page_mark(file_type file, int code) {
    return code == page_mark && file->is_regular_file;
}

// The counting of a page mark read: the next page starts, at line 1,
// column 1. A page mark inside a line ends that line as well, so the
// column starts again there too. `ends_line` says whether the mark ends a
// line as well as the page (characters/lines_ahead.hpp: all but a page mark
// right after a line mark): then the line of the file moves on too.
inline void pass_page_mark(file_type file, bool ends_line) {
    if (ends_line) {
        // Both counters checked before either moves: a failure leaves
        // them as they were.
        if (file->page == std::numeric_limits<count>::max()) [[unlikely]]
            raise_counter_overflow();
        count_one(file->line_in_file);
    }
    count_one(file->page);
    file->line = 1;
    file->col = 1;
}

// Takes a code read other than a line mark; passes it over (counted) and
// gives true when it is a page mark of `file`, gives false otherwise. The
// counters say where the reader stands: it ends a line unless it comes
// right after a line mark (column 1 of a line past the first).
inline bool passes_page_mark(file_type file, int code) {
    if (!is_page_mark(file, code))
        return false;
    pass_page_mark(file, file->col > 1 || file->line == 1);
    return true;
}

// Takes an open file; reads past line marks and the page marks of a disk
// file, and, when `and_blanks`, past blanks (space and horizontal tab, each
// a column), counting each as passed. Gives the first other code, unread
// in no counter, or end_of_input at the end of the input. A read error:
// DEVICE_ERROR `read_error`.
// Adds the number of characters passed over to `passed`.
template <bool and_blanks>
inline int next_past_marks(file_type file, std::string_view read_error, std::size_t& passed) {
    int code = next(file, read_error);
    // Every character passed over, and the end of input, lie at or below
    // the blank, so one test lets nearly every first character through.
    while (code <= ' ') {
        if (code == line_mark)
            pass_line_mark(file);
        else if (and_blanks && (code == ' ' || code == '\t'))
            count_one(file->col);
        else if (!passes_page_mark(file, code))
            break;
        ++passed;
        code = next(file, read_error);
    }
    return code;
}

template <bool and_blanks>
inline int next_past_marks(file_type file, std::string_view read_error) {
    std::size_t passed = 0;
    return next_past_marks<and_blanks>(file, read_error, passed);
}

// Takes an open file; reads as get of a character reads, with get's
// failures: next_past_marks, with END_ERROR messages::end_of_input at the
// end of the input and DEVICE_ERROR messages::read_error on a read error.
// The character get gives (`and_blanks` false), or, past blanks as well,
// the first character of a number (`and_blanks` true). Its code is not
// counted in col yet: the caller counts it as it takes it.
template <bool and_blanks>
inline int get_past_marks(file_type file) {
    const int code = next_past_marks<and_blanks>(file, messages::read_error);
    if (code == end_of_input) [[unlikely]]
        raise_end_of_input(file);
    return code;
}

}  // namespace text_io::characters
