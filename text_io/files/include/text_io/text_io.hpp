// Text files (text_io): line-oriented text with page, line and column
// accounting, over the standard streams and files of one's own. This
// header holds character, string and line input and output and
// get_immediate; it includes the handle and its modes
// ("text_io/file_type.hpp"), files by name, their owner and the standard and
// current files ("text_io/files_by_name.hpp"), and the layout (position
// queries, line and page lengths, set_col, set_line and the page
// operations, "text_io/layout.hpp").
//
// Operations without a file argument read the current input or write the
// current output (current_input(), current_output()). Every failure is
// raised as a failure ("failures/failure.hpp") of the kind and with the
// message given with each operation below.
//
// Threads: every operation on a file, here and in the other headers, is
// whole with respect to the other threads, as a C stdio call is: it holds
// the file (its stream's own lock, the one flockfile takes) from its start
// to its end, so two lines put by two threads never mix and the counters
// stay right. A program with one thread takes no lock. To keep several
// operations together (a number and its line mark, a question and its
// answer), hold the file with a file_lock (below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "text_io/file_type.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/layout.hpp"

namespace text_io {

// Holds a file for as long as it lives, as flockfile holds a C stream: the
// operations of other threads on the file, and their C stdio calls on its
// stream, wait until it ends, while the operations of the thread that holds
// it go on (it may hold the file again, with another file_lock). It holds
// even while the process has one thread, so that a thread started inside
// its scope waits too. A file that is not open cannot be held:
// STATUS_ERROR `cannot hold "name": it is not open`. Closing, deleting or
// resetting a file held raises USE_ERROR `cannot close "name": a file_lock
// of this thread holds it` and leaves it as it was. Hold one file at a
// time: two threads that each hold one file and wait for the other's wait
// for ever, as with any two locks.
//
// Example:
//
//     #include "text_io/integer_io.hpp"
//     #include "text_io/text_io.hpp"
//
//     // A worker's line, its numbers and its mark, whole among the others'.
//     void report(int worker, long done) {
//         const text_io::file_lock held(text_io::standard_output());
//         text_io::put(text_io::standard_output(), "worker ");
//         text_io::integer_text_io::put(text_io::standard_output(), worker, 0);
//         text_io::put(text_io::standard_output(), ": ");
//         text_io::integer_io<long>::put(text_io::standard_output(), done, 0);
//         text_io::new_line(text_io::standard_output());
//     }
class file_lock {
public:
    explicit file_lock(file_type file);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

private:
    file_type file_;
    std::FILE* held_;
    unsigned forks_;
};

// Output. Each takes a file (or writes current_out) and first raises
// STATUS_ERROR "s-fileio:187" for a null handle and MODE_ERROR
// "s-fileio:189" for a file of mode IN_FILE. A counter pushed past
// 2147483647 raises CONSTRAINT_ERROR "a-textio overflow check failed".
// What is said of the blocks written holds for a file with unbounded lines
// and pages, as the standard files are; with a bounded line length a text
// is broken into lines, one block per line piece, and with a bounded page
// length the line mark that ends a full page is followed by a page mark
// (set_line_length and set_page_length, "text_io/layout.hpp").

// Writes one byte; col goes up by one, whatever the byte (a line mark
// written this way is a column). A failed write: DEVICE_ERROR
// "a-textio:1052" (with a file) or "a-textio:1069" (on current_out).
void put(file_type file, char item);
void put(char item);
// Writes the string in one block; col goes up by its length. An empty
// string writes nothing. A failed write: DEVICE_ERROR "s-fileio:1083".
void put(file_type file, std::string_view item);
void put(std::string_view item);
// Writes the string and a line mark: up to 512 characters and the mark in
// one block, a longer string as its head and then its last 512 characters
// with the mark. line goes up by one before the last write, col becomes 1.
// A failed write: DEVICE_ERROR "s-fileio:1083".
void put_line(file_type file, std::string_view item);
void put_line(std::string_view item);
// Writes `spacing` line marks, each counted in line; col becomes 1. A
// spacing below 1: CONSTRAINT_ERROR "a-textio:901 explicit raise", before
// any other check. A failed write: DEVICE_ERROR "a-textio:1194".
void new_line(file_type file, positive_count spacing = 1);
void new_line(positive_count spacing = 1);

// Lines and pages, as every input operation reads them. A line ends at its
// line mark (LF), or at the end of the input once it has a character. A
// disk file has pages: its page mark (FF) ends the page, and it ends the
// line it stands in as well, unless a line mark has just ended the line
// before it. So "a\fb\n" and "a\n\fb\n" both hold the line "a" on page 1
// and "b" on page 2; "\fb\n" holds an empty line on page 1, as new_page
// writes a page that has nothing else ("text_io/layout.hpp"); page marks
// after the last line end pages with nothing more to read. After a page
// mark the file stands at page + 1, line 1, col 1. From a terminal or a
// pipe an FF is an ordinary character and there are no pages. get,
// get_line, read_line, lines, look_ahead, end_of_line, end_of_page,
// end_of_file, skip_line, skip_page, set_col and set_line all read by these
// rules, so any loop built of them reads the same lines on the same pages.
// A file whose lines end with CR LF (opened with the form "line_end=crlf",
// text_io::line_end) is read by the same rules with each CR LF as its line
// mark: the CR is never given, and a CR with no LF after it is an ordinary
// character. The lines are counted within the page (line) and from the
// start of the file (line_in_file, "text_io/layout.hpp").
//
// A disk file that grows after its end was met (another handle, another
// process appends to it) is asked again by the next read or question, so a
// program can follow a growing log; from a terminal or a pipe the end of
// the input stays the end (one Ctrl-D ends a `while (!end_of_file())`
// loop).

// Input. Takes a file (or reads current_in); STATUS_ERROR "s-fileio:174"
// for a null handle, MODE_ERROR "s-fileio:176" for a file of mode OUT_FILE
// or APPEND_FILE. Gives the next character: line marks are passed over
// (line up by one, col 1 each), and so are page marks of a regular file
// (page up by one, line 1, col 1); col goes up by one for the character
// given. END_ERROR "a-textio:409" at end of input, DEVICE_ERROR
// "a-textio:778" on a read error.
char get(file_type file);
char get();

// Looking ahead, reading a string, reading a key at once. Each takes a file
// (or reads current_in) and checks it as get does. A counter pushed past
// 2147483647: CONSTRAINT_ERROR "a-textio overflow check failed", the
// character that would have moved it read all the same. A read error is a
// DEVICE_ERROR that names the operation ("read error in look_ahead").

// Tells what the next character is and whether the line ends there,
// reading nothing: the character stays the next one read, and no counter
// moves. `end_of_line` is true where the line ends (a line mark, a page
// mark that ends the line, the end of the input); `item` is then '\0',
// since there is no character of the line to give. Otherwise
// `end_of_line` is false and `item` is the next character get gives (an FF
// from a terminal or a pipe included: there it is an ordinary character);
// a page mark right after a line mark, which ends a page alone, is looked
// past. What it looks at is kept in the record for the reads that follow
// (see end_of_file).
//
// Example:
//
//     #include "text_io/text_io.hpp"
//
//     // Reads a word of letters from standard input into `word` (at most
//     // `size` characters) and gives its length; what ends it, a blank or
//     // the line's end, stays unread.
//     int read_word(char* word, int size) {
//         int length = 0;
//         char next = '\0';
//         bool line_ends = false;
//         while (length < size) {
//             text_io::look_ahead(next, line_ends);
//             const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
//             if (line_ends || !letter)
//                 break;
//             word[length++] = text_io::get();
//         }
//         return length;
//     }
void look_ahead(file_type file, char& item, bool& end_of_line);
void look_ahead(char& item, bool& end_of_line);

// Fills the whole of `item`, each character read as get reads one: line
// marks, and the page marks of a disk file, are passed over and counted,
// and each character stored is a column. An empty span reads nothing.
// END_ERROR "end of input in get of a string" when the input ends before
// the span is full; the characters stored before the end stay stored (and
// counted), the rest of the span is left as it was. A read error:
// DEVICE_ERROR "read error in get of a string", likewise.
//
// Example:
//
//     #include <array>
//     #include "text_io/text_io.hpp"
//
//     // Reads a three-letter code, such as "EUR", wherever the lines of the
//     // input break it.
//     std::array<char, 3> read_code() {
//         std::array<char, 3> code{};
//         text_io::get(text_io::standard_input(), code);
//         return code;
//     }
void get(file_type file, std::span<char> item);
void get(std::span<char> item);

// Gives the next character, whatever it is, without waiting for the end
// of a line on a terminal: the user's key is given as soon as it is typed,
// and not echoed. A line mark is given as '\n', not passed over, and is
// counted as get counts a line mark it passes (line up by one, col 1); a
// page mark of a disk file likewise is given as '\f' (page up by one, line
// 1); every other character is a column. A CR is given as '\r' even on a
// file whose lines end with CR LF: a key is given as it was typed, never
// held back for the key after it. Characters already read ahead (a
// character pushed back, what the looks keep, what the stream has
// buffered) come first, and the terminal is not touched for them. On a
// terminal the read is made with line editing and echo switched off, and
// the terminal's settings are put back as soon as the key is read (unless
// the file is polled, below), or, if the run ends while it waits (a
// failure on another thread, Ctrl-C, any signal that ends the process
// except SIGKILL, which no process can catch), on the way out (see
// platform/terminal.hpp); the interrupt keys keep working, and Ctrl-Z
// puts the settings back while the program is stopped (raw again once it
// is continued in the foreground). A pipe or a disk file is read as it
// is.
// END_ERROR "end of input in get_immediate" at the end of the input, which
// a terminal gives only when it hangs up: Ctrl-D, read key by key, is the
// character 4. A read error: DEVICE_ERROR "read error in get_immediate".
//
// Example:
//
//     #include <string_view>
//     #include "text_io/text_io.hpp"
//
//     // Asks a question answered by one key, y or n, without Enter.
//     bool confirmed(std::string_view question) {
//         text_io::put(question);
//         text_io::put(" (y/n) ");
//         char key = '\0';
//         do
//             text_io::get_immediate(key);
//         while (key != 'y' && key != 'n');
//         text_io::put_line(key == 'y' ? "yes" : "no");
//         return key == 'y';
//     }
void get_immediate(file_type file, char& item);
void get_immediate(char& item);

// As above, but never waits: `available` is false, and `item` '\0', when
// no character is ready now (nothing read ahead, and nothing typed or sent
// yet); otherwise `available` is true and `item` is the character, given
// and counted as above. A disk file always has a character or its end
// ready. END_ERROR "end of input in get_immediate" at the end of the input.
//
// Polling. From the first call on a terminal, the terminal stays in its
// raw mode between the calls, so that the keys typed between two of them
// arrive as typed, unechoed: a DEL or a Ctrl-D is a key like any other,
// not an edit of the line. The file is polled until it is read in a way
// that may wait: get (of a character, a string or a number), get_line and
// skip_line put the terminal back in line mode before they read, and so
// do look_ahead, end_of_line and end_of_file when nothing they need is
// read ahead (the rest of what came with a key, such as an escape
// sequence, can be looked at without ending the polling). get_immediate
// that waits reads in raw mode and leaves the polling on. Closing the
// file, end_polling and the end of the run, however it comes, end it too;
// one terminal is polled at a time. While it is polled, whatever else
// reads the terminal reads it raw: the layout's reads (set_col and
// set_line on an input file, skip_page, end_of_page), C stdio, and a
// program run meanwhile (std::system) that does not set the terminal up
// itself. Before those, a program calls end_polling (or reads once in a
// way that ends the polling), and may poll again afterwards.
//
// Example:
//
//     #include "text_io/text_io.hpp"
//
//     // Shows a dot for each step of some work, until a key is pressed;
//     // gives the key.
//     char work_until_a_key() {
//         char key = '\0';
//         bool pressed = false;
//         while (!pressed) {
//             text_io::put('.');
//             text_io::get_immediate(key, pressed);
//         }
//         text_io::new_line();
//         return key;
//     }
void get_immediate(file_type file, char& item, bool& available);
void get_immediate(char& item, bool& available);

// Ends the polling of `file` (or of current_in): its terminal back in its
// line mode now, with no read. Nothing changes for a file that is not
// polled. Raises as get does for a file that is not open or not for
// reading.
void end_polling(file_type file);
void end_polling();

// Line operations. Each takes a file (or reads current_in) and checks it as
// get does: STATUS_ERROR "s-fileio:174" for a file that is not open,
// MODE_ERROR "s-fileio:176" for one of mode OUT_FILE or APPEND_FILE. Lines
// end, and marks are counted, as "Lines and pages" above says, and every
// character get_line reads is a column. A counter pushed past
// 2147483647: CONSTRAINT_ERROR "a-textio overflow check failed", the
// counter left as it was. A read error is a DEVICE_ERROR that names the
// operation ("read error in skip_line").

// Discards the rest of the line and its end, `spacing` times. A last
// line that ends without a mark is ended by the end of the input, counted
// as a mark; a line that a page mark ends leaves the file at line 1 of the
// next page; the rest of a line already under way (col past 1) is
// discarded even when nothing of it is left, so a get_line that filled its
// buffer may always be followed by skip_line. line goes up by one for each
// line discarded, col becomes 1. The characters discarded are no columns:
// while skip_line discards a line, col keeps the value it had when
// skip_line came to that line (so a line of any length is discarded, and a
// read error part way through it leaves col there), and the line's mark
// sets col to 1.
// END_ERROR "end of input in skip_line" when the input ends before a line
// to discard (a page mark right after a line mark is none). The counters are then as they
// were before that line was looked for: as before the call for a spacing
// of 1; the lines discarded before it stay counted, since they were read
// and input is never set back. A spacing below 1: CONSTRAINT_ERROR
// "spacing below 1 in skip_line", before any other check.
void skip_line(file_type file, positive_count spacing = 1);
void skip_line(positive_count spacing = 1);

// True where look_ahead says the line ends: at a line mark, a page mark
// that ends the line, or the end of the input. Reads nothing, as
// look_ahead.
bool end_of_line(file_type file);
bool end_of_line();

// True when no line is left to read: nothing is left but the end of the
// line under way (its line mark, or the page mark that ends it) and page
// marks that end pages with nothing more. A line mark at the start of a
// line is an empty line still to read, so "a\n\n" holds two lines, "a" and
// "", as cat -n and awk count them. Reads nothing, and no counter moves:
// at most three characters are looked at (on a file whose lines end with
// CR LF, and the one after a CR among them, to tell a CR alone from a CR
// LF: four), and they are
// kept in the record, in front of the stream, for the reads that follow:
// they are
// read from the stream's buffer as any read takes them, the stream is
// never set back, and a look cannot be refused. C stdio reads of the same stream do not see what the record
// keeps: after a look they start after the characters looked at.
//
// Example:
//
//     #include <cstddef>
//     #include <string_view>
//     #include "text_io/text_io.hpp"
//
//     // Copies the lines of standard input to standard output, each cut to
//     // 80 characters. The page marks of a disk file are not copied.
//     void copy_lines() {
//         const text_io::file_type input = text_io::standard_input();
//         while (!text_io::end_of_file(input)) {
//             char line[80];
//             const std::size_t length = text_io::get_line(input, line);
//             // A full buffer leaves the rest of the line unread, its mark
//             // at least: skipped here.
//             if (length == sizeof line)
//                 text_io::skip_line(input);
//             text_io::put_line(text_io::standard_output(), std::string_view(line, length));
//         }
//     }
bool end_of_file(file_type file);
bool end_of_file();

// Reads the characters of the line into `buffer` and gives how many it
// stored: up to the line mark, which is read and not stored (line up by
// one, col 1), or until the buffer is full, the rest of the line, its mark
// included, staying unread. A last line that ends without a mark ends at
// the end of the input, which is counted as its mark. An empty buffer reads
// nothing and gives 0: a std::vector passed as the span must have its
// size, not only its capacity. A std::string is not taken as a buffer: it
// is read into whole by the form below.
// A page mark that ends the line (text_io.hpp, "Lines and pages") is read
// and not stored, as the line mark is; the file then stands at line 1 of
// the next page. A line under way (part of it read already, col past 1)
// ends at the end of the input, even with nothing left of it.
// END_ERROR "end of input in get_line" when the input ends before the
// line has a character or a mark; the page marks passed on the way are then
// not counted, so the counters are as before the call.
std::size_t get_line(file_type file, char* buffer, std::size_t size);
std::size_t get_line(char* buffer, std::size_t size);
inline std::size_t get_line(file_type file, std::span<char> buffer) {
    return get_line(file, buffer.data(), buffer.size());
}
inline std::size_t get_line(std::span<char> buffer) {
    return get_line(buffer.data(), buffer.size());
}

// Reads the line, as get_line into a buffer reads it, and gives it whole,
// however long: its characters up to the line mark, which is read and not
// given (line up by one, col 1). A convenience that allocates the string it
// gives; get_line into a buffer allocates nothing. Raises what get_line
// into a buffer raises.
//
// Example:
//
//     #include <string>
//     #include "text_io/text_io.hpp"
//
//     // Writes the lines of standard input that are not empty, numbered.
//     void copy_lines_that_say_something() {
//         int number = 0;
//         while (!text_io::end_of_file()) {
//             const std::string line = text_io::get_line();
//             if (!line.empty())
//                 text_io::put_line(std::to_string(++number) + ": " + line);
//         }
//     }
std::string get_line(file_type file);
std::string get_line();

// Reads the line into `line`, as the form above reads it, and raises what
// it raises: END_ERROR "end of input in get_line" when no line is left. The
// string's storage is kept and reused: once it has room for the longest
// line, no line allocates. This is the form a std::string takes: it never
// binds to the buffer form above, and a string of another allocator does
// not compile here. It gives nothing, so that a call written for the buffer
// form (`n = get_line(file, text)`, `text` sized first) does not compile
// either, rather than read the whole line where a piece was meant. After a
// failure `line` is empty.
void get_line(file_type file, std::string& line);
void get_line(std::string& line);
template <class Traits, class Allocator>
void get_line(file_type file, std::basic_string<char, Traits, Allocator>& line) = delete;
template <class Traits, class Allocator>
void get_line(std::basic_string<char, Traits, Allocator>& line) = delete;

// Reads the next line into `line` and gives true, or gives false, with
// `line` empty and the counters as they were, when no line is left: so
// `while (read_line(file, line))` reads every line of the file once, as
// std::getline does. The lines are those get_line reads, by the same rules
// and with the same counting: a last line without a mark is read, and the
// end of the input after a line mark adds no empty line; a page mark ends
// its page and the line it stands in ("Lines and pages" above); page marks
// after the last line end their pages with no line, and give false. A line
// under way (col past 1) gives its rest, which is empty at the end of the
// input; the false comes at the next call. The string's storage is kept and
// reused: once it has room for the longest line, no line allocates. The
// file is checked as get_line checks it (STATUS_ERROR, MODE_ERROR); a read
// error: DEVICE_ERROR "read error in read_line"; a counter pushed past
// 2147483647: CONSTRAINT_ERROR "a-textio overflow check failed". After a
// failure `line` is empty.
//
// Example:
//
//     #include <string>
//     #include "text_io/text_io.hpp"
//
//     // Counts the lines of a file that hold a comma.
//     long lines_with_a_comma(text_io::file_type file) {
//         long found = 0;
//         std::string line;
//         while (text_io::read_line(file, line))
//             if (line.find(',') != std::string::npos)
//                 ++found;
//         return found;
//     }
bool read_line(file_type file, std::string& line);
bool read_line(std::string& line);

// The lines of a file as an input range (std::ranges::input_range), read
// one at a time as the loop asks for them: each is read as read_line reads
// it, into a string the range keeps and reuses, so that once it has room
// for the longest line no line allocates. Made by lines(file) below.
//
// Each line is a std::string_view into that string. It stays valid until
// the loop moves on to the next line, or anything else reads the file; keep
// a line beyond that by copying it (std::string(line)). A line is read when
// the loop looks for it (the test against the end, or *it), not before: a
// loop left early, or a view that takes the first few lines
// (`lines(file) | std::views::take(3)`), leaves the rest of the file unread,
// from the line after the last one looked at. The loop ends when no line is
// left. A failure of a read raises where the loop looks for the line, with
// the messages of read_line, but "read error in lines".
//
// It is read once and not copied: begin() is called once, on a range that
// is kept (a range-for keeps it for the loop, and so do the standard views
// built on it); begin() of a temporary does not compile, nor does a copy of
// the range or of its iterator. It may be moved before begin() only: its
// iterators point at the range they came from.
//
// Example:
//
//     #include <string_view>
//     #include "text_io/text_io.hpp"
//
//     // Writes the lines of `file` that do not start with '#'.
//     void copy_uncommented(text_io::file_type file) {
//         for (const std::string_view line : text_io::lines(file))
//             if (!line.starts_with('#'))
//                 text_io::put_line(line);
//     }
class line_range {
public:
    // Steps through the lines: *it gives the line, ++it moves on to the
    // next one, and it equals std::default_sentinel once no line is left.
    // Moved, not copied, as it stands for a place in a file that only moves
    // on.
    class iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(iterator&&) noexcept = default;
        iterator& operator=(iterator&&) noexcept = default;
        iterator(const iterator&) = delete;
        iterator& operator=(const iterator&) = delete;

        std::string_view operator*() const {
            range_->look();
            return range_->line_;
        }
        iterator& operator++() {
            range_->move_on();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& at, std::default_sentinel_t) {
            return at.ended();
        }

    private:
        friend class line_range;
        explicit iterator(line_range* range) noexcept : range_(range) {}
        bool ended() const {
            range_->look();
            return range_->ended_;
        }

        line_range* range_ = nullptr;
    };

    // Takes the file whose lines are read; reads nothing yet.
    explicit line_range(file_type file) noexcept : file_(file) {}
    line_range(line_range&&) noexcept = default;
    line_range& operator=(line_range&&) noexcept = default;
    line_range(const line_range&) = delete;
    line_range& operator=(const line_range&) = delete;

    // Stands before the first line; the first look reads it.
    iterator begin() & {
        if (!started_) {
            started_ = true;
            due_ = true;
        }
        return iterator(this);
    }
    iterator begin() && = delete;
    std::default_sentinel_t end() const noexcept { return std::default_sentinel; }

private:
    // Reads the line the loop has moved on to, if it is not read yet.
    void look() {
        if (due_) {
            due_ = false;
            step();
        }
    }
    // Moves on past the line under the iterator, read or not.
    void move_on() {
        look();
        due_ = true;
    }
    // Reads the next line into line_, or marks the range ended.
    void step();

    file_type file_;
    std::string line_;
    bool started_ = false;
    bool due_ = false;  // the line moved on to is still to read
    bool ended_ = false;
};

// The lines of `file`, or of the current input (the file current_input()
// gives when lines() is called), as a range for a range-for:
//
//     for (std::string_view line : text_io::lines(file))
//
// reads the lines get_line reads, by the same rules (see line_range above).
// A file that is not open or not for reading raises as get_line does, at
// the first read.
line_range lines(file_type file) noexcept;
line_range lines() noexcept;

}  // namespace text_io
