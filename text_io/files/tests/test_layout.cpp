// The layout of text files: the position queries; output with bounded
// lines and pages (the bytes, the block writes, the counters); new_page,
// set_col and set_line on output; set_col, set_line, skip_page and
// end_of_page on disk files and pipes (what is read next, the counters);
// and the failures of each, which name the file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/file_io.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/layout.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using text_io::count;
using text_io::file_type;


// A disk file of the caller's own with a name, for the failures that name
// it: open in `mode` over a temporary file that holds `content`, standing
// at its start.
class named_file {
public:
    // The order of the body matters: the content is written, the stream is rewound, and then the
    // record takes the stream, so that an input file starts reading at its first byte. The rewind
    // is also what C asks for between writing and reading the same stream.
    named_file(file_mode mode, std::string_view name, std::string_view content = {})
        : stream_(std::tmpfile()), record(mode, name) {
        std::fwrite(content.data(), 1, content.size(), stream_);
        std::rewind(stream_);
        record.attach(stream_);
    }
    ~named_file() { std::fclose(stream_); }
    // A copy would close the same stream a second time in its destructor.
    named_file(const named_file&) = delete;
    named_file& operator=(const named_file&) = delete;

    // Points into this object, so the handle is good only while the named_file lives.
    file_type handle() { return &record; }

private:
    std::FILE* stream_;

public:
    text_io::Text_AFCB record;
};

// Goes through the public queries, while position_of looks at the record; comparing the two shows
// that the queries report what the record holds. The braces evaluate the three calls from left to
// right.
position where(file_type file) {
    return {text_io::page(file), text_io::line(file), text_io::col(file)};
}

TEST(Queries, GiveTheCountersOfOutputAndInput) {
    struct {
        const char* name;
        file_mode mode;
        std::string content;
        std::function<void(file_type)> action;
        position after;
    } const cases[] = {
        {"a new output file", file_mode::OUT_FILE, "", [](file_type) {}, {1, 1, 1}},
        {"put of a string", file_mode::OUT_FILE, "",
         [](file_type f) { text_io::put(f, "abc"); }, {1, 1, 4}},
        {"put_line, then a character", file_mode::OUT_FILE, "",
         [](file_type f) { text_io::put_line(f, "abc"); text_io::put(f, 'x'); }, {1, 2, 2}},
        {"new_page after a line", file_mode::OUT_FILE, "",
         [](file_type f) { text_io::put_line(f, "abc"); text_io::new_page(f); }, {2, 1, 1}},
        {"get past a line mark", file_mode::IN_FILE, "ab\ncd",
         [](file_type f) { text_io::get(f); text_io::get(f); text_io::get(f); }, {1, 2, 2}},
        {"get past a page mark of a disk file", file_mode::IN_FILE, "a\n\fb",
         [](file_type f) { text_io::get(f); text_io::get(f); }, {2, 1, 2}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(row.mode, row.content);
        row.action(file.handle());
        EXPECT_EQ(where(file.handle()), row.after);
        EXPECT_EQ(where(file.handle()), position_of(file.record));
    }
}

// The forms without a file: the output operations and the queries use
// current_out, the input operations current_in.
TEST(Queries, FormsWithoutAFileUseTheCurrentFiles) {
    text_file output(file_mode::OUT_FILE);
    text_file input("ab\ncd\fef\ngh\n");
    const current_file out(text_io::current_out, output.handle());
    const current_file in(text_io::current_in, input.handle());
    text_io::skip_line(input.handle());  // the input at line 2, unlike the output

    text_io::set_line_length(4);
    text_io::set_page_length(2);
    EXPECT_EQ(text_io::line_length(), 4);
    EXPECT_EQ(text_io::page_length(), 2);
    text_io::put("abcdef");
    text_io::set_col(4);
    text_io::new_page();
    text_io::set_line(2);
    text_io::put('x');
    EXPECT_EQ((position{text_io::page(), text_io::line(), text_io::col()}), (position{2, 2, 2}));
    EXPECT_EQ(output.contents(), "abcd\nef \n\f\nx");

    // The input stands at the start of "cd", so its page still has a line. skip_page then drops
    // "cd" and the page mark, and the next character is e.
    EXPECT_FALSE(text_io::end_of_page());
    text_io::skip_page();
    EXPECT_EQ(position_of(input.record), (position{2, 1, 1}));
    EXPECT_EQ(text_io::get(), 'e');
}

struct bounded_case {
    const char* name;
    // 0 stands for no bound, here and for page_length.
    count line_length;
    count page_length;
    std::function<void(file_type)> action;
    std::string written;
    // The sizes of the block writes, in order. Single characters and the marks made by new_line or
    // by breaking a line do not show up here, but the marks of new_page do, as blocks of 1. An
    // empty list therefore does not mean that nothing was written.
    std::vector<std::size_t> block_writes;
    position after;
};

// Runs a row on a fresh output file with the row's bounds: the block
// writes made, the bytes written and where the file stands afterwards.
void expect_written(const bounded_case& row) {
    SCOPED_TRACE(row.name);
    text_file file(file_mode::OUT_FILE);
    text_io::set_line_length(file.handle(), row.line_length);
    text_io::set_page_length(file.handle(), row.page_length);
    {
        // The inner block keeps the recording to the action: the bounds are set before it, and the
        // contents are read back after it has ended.
        recording_platform seam;
        row.action(file.handle());
        EXPECT_EQ(recording_platform::state().block_writes, row.block_writes);
    }
    EXPECT_EQ(visible(file.contents()), visible(row.written));
    EXPECT_EQ(position_of(file.record), row.after);
}

// With a line length L, a character that would stand past column L starts
// a new line; a string goes out one block per line piece. With a page
// length P, the line mark that ends line P is followed by a page mark.
TEST(BoundedOutput, BreaksLinesAndPages) {
    using text_io::put;
    using text_io::put_line;
    const bounded_case cases[] = {
        {"characters one by one", 2, 0,
         [](file_type f) { for (const char c : std::string_view("abcde")) put(f, c); },
         "ab\ncd\ne", {}, {1, 3, 2}},
        {"a string in pieces of the line length", 4, 0, [](file_type f) { put(f, "abcdefghij"); },
         "abcd\nefgh\nij", {4, 4, 2}, {1, 3, 3}},
        {"a string's first piece fills the open line", 4, 0,
         [](file_type f) { put(f, "xy"); put(f, "abcdefg"); }, "xyab\ncdef\ng", {2, 2, 4, 1},
         {1, 3, 2}},
        {"a full line is ended by the next character, not before", 3, 0,
         [](file_type f) { put(f, "abc"); }, "abc", {3}, {1, 1, 4}},
        {"the character after a full line", 3, 0, [](file_type f) { put(f, "abc"); put(f, 'd'); },
         "abc\nd", {3}, {1, 2, 2}},
        {"an empty string after a full line writes nothing", 3, 0,
         [](file_type f) { put(f, "abc"); put(f, ""); }, "abc", {3}, {1, 1, 4}},
        {"a line made shorter than the column", 2, 0,
         [](file_type f) {
             // Without a bound "abcd" stays on one line and col becomes 5.
             text_io::set_line_length(f, 0);
             put(f, "abcd");
             text_io::set_line_length(f, 2);
             put(f, "ef");
         },
         "abcd\nef", {4, 2}, {1, 2, 3}},
        {"put_line that fits: one block with the mark", 3, 0,
         [](file_type f) { put_line(f, "abc"); }, "abc\n", {4}, {1, 2, 1}},
        {"put_line in pieces, the last with the mark", 3, 0,
         [](file_type f) { put_line(f, "abcdefg"); }, "abc\ndef\ng\n", {3, 3, 2}, {1, 4, 1}},
        {"put_line of an empty string after a full line", 3, 0,
         [](file_type f) { put(f, "abc"); put_line(f, ""); }, "abc\n", {3, 1}, {1, 2, 1}},
        {"new_line passes the page length", 0, 2, [](file_type f) { text_io::new_line(f, 5); },
         "\n\n\f\n\n\f\n", {}, {3, 2, 1}},
        {"put_line passes the page length", 0, 2,
         [](file_type f) { put_line(f, "a"); put_line(f, "b"); put_line(f, "c"); },
         "a\nb\n\fc\n", {2, 2, 2}, {2, 2, 1}},
        {"a line broken by put passes the page length", 2, 2,
         [](file_type f) { put(f, "abcdef"); }, "ab\ncd\n\fef", {2, 2, 2}, {2, 1, 3}},
        {"a number that does not fit the line starts the next", 7, 0,
         [](file_type f) { for (int i = 0; i < 3; ++i) text_io::integer_text_io::put(f, 42, 3); },
         " 42 42\n 42", {3, 3, 3}, {1, 2, 4}},
        {"and that new line passes the page length", 7, 1,
         [](file_type f) { for (int i = 0; i < 3; ++i) text_io::integer_text_io::put(f, 42, 3); },
         " 42 42\n\f 42", {3, 3, 3}, {2, 1, 4}},
    };
    // In the two rows with numbers, 42 takes three columns; two of them fill 6 of the 7, and the
    // third moves to the next line whole instead of being split.
    for (const bounded_case& row : cases)
        expect_written(row);
}

// Output moves: the bytes written and where the file stands afterwards.
TEST(OutputMoves, NewPageSetColAndSetLineWriteWhatLeadsThere) {
    using text_io::new_page;
    using text_io::set_col;
    using text_io::set_line;
    const bounded_case cases[] = {
        {"new_page of an empty page gives it an empty line", 0, 0,
         [](file_type f) { new_page(f); }, "\n\f", {1, 1}, {2, 1, 1}},
        {"new_page ends an open line", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); new_page(f); }, "ab\n\f", {2, 1, 1}, {2, 1, 1}},
        {"new_page after an ended line: the page mark alone", 0, 0,
         [](file_type f) { text_io::put_line(f, "ab"); new_page(f); }, "ab\n\f", {3, 1},
         {2, 1, 1}},
        {"new_page on the last line of a bounded page: one page mark", 0, 2,
         [](file_type f) { text_io::put_line(f, "a"); text_io::put(f, "b"); new_page(f); },
         "a\nb\n\f", {2, 1, 1, 1}, {2, 1, 1}},
        {"two new_pages", 0, 0, [](file_type f) { new_page(f); new_page(f); }, "\n\f\n\f",
         {1, 1, 1, 1}, {3, 1, 1}},
        {"set_col forward writes blanks", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); set_col(f, 5); }, "ab  ", {2, 2}, {1, 1, 5}},
        {"set_col to the column writes nothing", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); set_col(f, 3); }, "ab", {2}, {1, 1, 3}},
        {"set_col back ends the line first", 0, 0,
         [](file_type f) { text_io::put(f, "abcd"); set_col(f, 3); }, "abcd\n  ", {4, 2},
         {1, 2, 3}},
        {"set_col back to column 1", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); set_col(f, 1); }, "ab\n", {2}, {1, 2, 1}},
        {"set_col far ahead, blanks in blocks", 0, 0, [](file_type f) { set_col(f, 150); },
         std::string(149, ' '), {64, 64, 21}, {1, 1, 150}},
        {"set_col to the last column of a bounded line", 4, 0, [](file_type f) { set_col(f, 4); },
         "   ", {3}, {1, 1, 4}},
        {"set_col back passes a bounded page", 0, 1,
         [](file_type f) { text_io::put(f, "ab"); set_col(f, 2); }, "ab\n\f ", {2, 1}, {2, 1, 2}},
        {"set_line forward writes line marks", 0, 0, [](file_type f) { set_line(f, 3); }, "\n\n",
         {}, {1, 3, 1}},
        {"set_line forward ends an open line", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); set_line(f, 2); }, "ab\n", {2}, {1, 2, 1}},
        {"set_line to the line writes nothing", 0, 0,
         [](file_type f) { text_io::put(f, "ab"); set_line(f, 1); }, "ab", {2}, {1, 1, 3}},
        {"set_line back starts a new page", 0, 0,
         [](file_type f) { text_io::new_line(f, 2); set_line(f, 2); }, "\n\n\f\n", {1}, {2, 2, 1}},
        {"set_line back to line 1 from an open line", 0, 0,
         [](file_type f) { text_io::put_line(f, "a"); text_io::put(f, "b"); set_line(f, 1); },
         "a\nb\n\f", {2, 1, 1, 1}, {2, 1, 1}},
        {"set_line to the last line of a bounded page", 0, 3, [](file_type f) { set_line(f, 3); },
         "\n\n", {}, {1, 3, 1}},
    };
    for (const bounded_case& row : cases)
        expect_written(row);
}

struct input_move_case {
    const char* name;
    std::string input;
    // A row whose input holds FF names one kind of stream, because FF ends a page on disk and is a
    // plain character from a pipe.
    on where;
    std::function<void(file_type)> before;
    std::function<void(file_type)> move;
    raised_failure ending;
    position after;
    // What can still be read after the move. It shows that a character looked at to find the place
    // has not been lost.
    std::string unread;
};

const auto nothing_first = [](file_type) {};

// Counts the characters that get returns, so gets(3) on "ab\ncd\fef" also passes the line mark and
// stops after c. The argument is captured by value because the returned function runs after this
// call has ended; the three makers below do the same.
std::function<void(file_type)> gets(int characters) {
    return [characters](file_type f) {
        for (int i = 0; i < characters; ++i)
            text_io::get(f);
    };
}

std::function<void(file_type)> skip_lines(text_io::positive_count lines) {
    return [lines](file_type f) { text_io::skip_line(f, lines); };
}

std::function<void(file_type)> set_col_to(count to) {
    return [to](file_type f) { text_io::set_col(f, to); };
}

std::function<void(file_type)> set_line_to(count to) {
    return [to](file_type f) { text_io::set_line(f, to); };
}

// set_col and set_line on input read up to the place asked for, counting
// what they pass, and leave the character there unread.
TEST(InputMoves, SetColAndSetLineReadUpToThePlace) {
    const raised_failure set_col_end = failure(failures::END_ERROR, "end of input in set_col");
    const raised_failure set_line_end = failure(failures::END_ERROR, "end of input in set_line");
    const input_move_case cases[] = {
        {"set_col ahead on the line", "abcdef", on::both, nothing_first, set_col_to(4),
         no_failure, {1, 1, 4}, "def"},
        {"set_col to the column reads nothing", "abcdef", on::both, gets(3), set_col_to(4),
         no_failure, {1, 1, 4}, "def"},
        {"set_col back goes to the next line", "abc\ndefg", on::both, gets(3), set_col_to(2),
         no_failure, {1, 2, 2}, "efg"},
        {"set_col passes a line too short", "ab\n\nxyz", on::both, nothing_first, set_col_to(3),
         no_failure, {1, 3, 3}, "z"},
        {"set_col passes a page mark of a disk file", "ab\n\fcd", on::disk, gets(2),
         set_col_to(2), no_failure, {2, 1, 2}, "d"},
        {"FF from a pipe is a column", "ab\n\fcd", on::pipe, gets(2), set_col_to(2), no_failure,
         {1, 2, 2}, "cd"},
        {"set_col meets the end of the input", "ab\nc", on::both, gets(1), set_col_to(3),
         set_col_end, {1, 2, 2}, ""},
        {"set_line ahead", "a\nb\nc\nd", on::both, nothing_first, set_line_to(3), no_failure,
         {1, 3, 1}, "c\nd"},
        {"set_line to the line reads nothing", "ab\ncd", on::both, gets(1), set_line_to(1),
         no_failure, {1, 1, 2}, "b\ncd"},
        {"set_line ahead across a page mark counts from its line 1", "a\n\fb\nc\nd", on::disk,
         nothing_first, set_line_to(3), no_failure, {2, 3, 1}, "d"},
        {"set_line back: the rest of the page first", "a\nb\nc\fd\ne\nf", on::disk,
         skip_lines(2), set_line_to(2), no_failure, {2, 2, 1}, "e\nf"},
        {"set_line back to line 1", "a\nb\nc\fd\ne", on::disk, skip_lines(1), set_line_to(1),
         no_failure, {2, 1, 1}, "d\ne"},
        {"set_line back on a pipe: its one page ends with the input", "a\nb\nc", on::pipe,
         skip_lines(1), set_line_to(1), no_failure, {2, 1, 1}, ""},
        {"set_line meets the end of the input", "a\n", on::both, nothing_first, set_line_to(3),
         set_line_end, {1, 2, 1}, ""},
    };
    for (const input_move_case& row : cases) {
        // An on::both row runs on a disk file and on a pipe, with the same expectations.
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind));
            text_file file(row.input, kind);
            // Stands outside raised, so a failure while getting to the starting place is not
            // compared with the row's ending.
            row.before(file.handle());
            EXPECT_EQ(raised([&] { row.move(file.handle()); }), row.ending);
            EXPECT_EQ(position_of(file.record), row.after);
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.unread));
        }
    }
}

// Wrapped in a std::function so that it can stand in both the before and the move field of a row;
// the lambda also picks the form that takes a file.
std::function<void(file_type)> skip_page = [](file_type f) { text_io::skip_page(f); };

// skip_page discards up to and past the next page mark; only a disk file
// has them, and the end of the input ends the last page.
TEST(SkipPage, DiscardsThePageAndItsMark) {
    const raised_failure skip_page_end = failure(failures::END_ERROR, "end of input in skip_page");
    const input_move_case cases[] = {
        {"up to and past the page mark", "ab\ncd\fef", on::disk, nothing_first, skip_page,
         no_failure, {2, 1, 1}, "ef"},
        {"from the middle of a line", "ab\ncd\fef", on::disk, gets(3), skip_page, no_failure,
         {2, 1, 1}, "ef"},
        {"FF from a pipe is a character: the page ends with the input", "ab\ncd\fef", on::pipe,
         nothing_first, skip_page, no_failure, {2, 1, 1}, ""},
        {"a page without its mark ends with the input", "ab\ncd", on::disk, nothing_first,
         skip_page, no_failure, {2, 1, 1}, ""},
        {"an empty page with its mark", "\fab", on::disk, nothing_first, skip_page, no_failure,
         {2, 1, 1}, "ab"},
        {"a page read to its end is ended by the end of the input", "ab\n", on::both,
         skip_lines(1), skip_page, no_failure, {2, 1, 1}, ""},
        {"empty input", "", on::both, nothing_first, skip_page, skip_page_end, {1, 1, 1}, ""},
        {"nothing after a page skipped", "ab\f", on::disk, skip_page, skip_page, skip_page_end,
         {2, 1, 1}, ""},
        {"nothing after the last page", "ab", on::both, skip_page, skip_page, skip_page_end,
         {2, 1, 1}, ""},
        {"marks that end_of_file read ahead are discarded too", "\n\nx\fy", on::pipe,
         [](file_type f) { ASSERT_FALSE(text_io::end_of_file(f)); }, skip_page, no_failure,
         {2, 1, 1}, ""},
    };
    for (const input_move_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind));
            text_file file(row.input, kind);
            // In the last row this step makes end_of_file read ahead over the two line marks; if
            // skip_page did not drop them with the rest, they would still turn up as unread below.
            row.before(file.handle());
            EXPECT_EQ(raised([&] { row.move(file.handle()); }), row.ending);
            EXPECT_EQ(position_of(file.record), row.after);
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.unread));
        }
    }
}

// end_of_page reads nothing: asked twice it answers the same (the second
// time from what the record keeps), and everything, from the same counters,
// is still there to read. It is true where the page ends before another of
// its lines: at a page mark after a line mark or inside a line, at the end
// of the input; at the top of a page a page mark ends an empty line first.
TEST(EndOfPage, TrueBeforeAPageMarkOrTheEndAndReadsNothing) {
    const position top{1, 1, 1};
    const position after_mark{1, 2, 1};
    const position under_way{1, 2, 3};
    struct {
        std::string input;
        on where;
        position from;
        bool expected;
    } const cases[] = {
        {"", on::both, top, true},
        {"\n", on::both, top, false},
        {"ab", on::both, top, false},
        {"\fab", on::disk, top, false},
        {"", on::both, after_mark, true},
        {"\n", on::both, after_mark, false},
        {"\fab", on::disk, after_mark, true},
        {"\fab", on::pipe, after_mark, false},
        {"\n\fab", on::disk, after_mark, false},
        {"", on::both, under_way, true},
        {"\n", on::both, under_way, true},
        {"\nab", on::both, under_way, false},
        {"\fab", on::disk, under_way, true},
        {"\n\fab", on::disk, under_way, true},
        {"\n\fab", on::pipe, under_way, false},
        {"\n\n\fab", on::disk, under_way, false},
    };
    for (const auto& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(row.input) << "\", "
                                            << kind_name(kind) << ", from " << row.from);
            text_file file(row.input, kind);
            // The counters are set without reading, so the whole input is still ahead.
            place_at(file.record, row.from);
            for (int asked = 0; asked < 2; ++asked)
                EXPECT_EQ(text_io::end_of_page(file.handle()), row.expected);
            EXPECT_EQ(position_of(file.record), row.from);
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.input));
        }
    }
}

// The reads after end_of_page count the marks it looked at as if it had
// not: get passes them, skip_page discards them.
TEST(EndOfPage, TheReadsAfterItCountWhatItLookedAt) {
    struct {
        const char* name;
        std::string input;
        on where;
        std::function<void(file_type)> after;
        position at;
        std::string unread;
    } const cases[] = {
        {"get after a line mark", "\nab\fc", on::both,
         [](file_type f) { EXPECT_EQ(text_io::get(f), 'a'); }, {1, 2, 2}, "b\fc"},
        {"get after the marks of a page's end", "\n\fab", on::disk,
         [](file_type f) { EXPECT_EQ(text_io::get(f), 'a'); }, {2, 1, 2}, "b"},
        {"get of FF from a pipe", "\n\fab", on::pipe,
         [](file_type f) { EXPECT_EQ(text_io::get(f), '\f'); }, {1, 2, 2}, "ab"},
        {"skip_page after the marks of a page's end", "\n\fab", on::disk, skip_page, {2, 1, 1},
         "ab"},
        {"skip_line after two line marks", "\n\nab", on::both, skip_lines(1), {1, 2, 1},
         "\nab"},
        {"end_of_file after a line mark", "\nab", on::both,
         [](file_type f) { EXPECT_FALSE(text_io::end_of_file(f)); }, {1, 1, 1}, "\nab"},
    };
    for (const auto& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind));
            text_file file(row.input, kind);
            // The answer is dropped on purpose: what counts here is the look ahead that the call
            // leaves behind.
            static_cast<void>(text_io::end_of_page(file.handle()));
            row.after(file.handle());
            EXPECT_EQ(position_of(file.record), row.at);
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.unread));
        }
    }
}

// Each failure: its kind and message, naming the file where one is
// concerned, and nothing written or moved.
TEST(LayoutFailures, RefuseWithTheKindAndTheFilesName) {
    // The rows below share these three files, so a refused call that moved a counter of the report
    // or the notes would show in the checks after the loop.
    named_file report(file_mode::OUT_FILE, "report.txt");
    named_file notes(file_mode::IN_FILE, "notes.txt", "ab\n");
    named_file closed(file_mode::OUT_FILE, "old.txt");
    // The call gets a variable of its own. The record stays in `closed` and keeps its name, which
    // is why the rows can expect "old.txt" in the messages after the close.
    text_io::file_io::AFCB* closing = closed.handle();
    text_io::file_io::close(closing);
    // The length of 4 makes "abcd" a full line. Columns 5 and 6 are then refused by set_col, even
    // though the file already stands in column 5.
    text_io::set_line_length(report.handle(), 4);
    text_io::set_page_length(report.handle(), 3);
    text_io::put(report.handle(), "abcd");  // a full line: col 5
    const position report_at = position_of(report.record);

    const auto constraint = [](const char* message) {
        return failure(failures::CONSTRAINT_ERROR, message);
    };
    const auto status = [](const char* message) {
        return failure(failures::STATUS_ERROR, message);
    };
    const auto mode = [](const char* message) { return failure(failures::MODE_ERROR, message); };
    file_type const out = report.handle();
    file_type const in = notes.handle();
    file_type const old = closed.handle();
    // The rows also fix the order of the checks: the value comes before the file, so a length of
    // -1 with a null handle is a CONSTRAINT_ERROR, and so is a page length below 0 for the input
    // file, not a MODE_ERROR. A null handle has no name to give and is called "the file"; a closed
    // one is named. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit
    // an int.
    struct {
        const char* name;
        std::function<void()> action;
        raised_failure expected;
    } const cases[] = {
        {"a line length below 0", [&] { text_io::set_line_length(out, -1); },
         constraint("line length below 0 in set_line_length")},
        {"before the file is looked at", [&] { text_io::set_line_length(nullptr, -1); },
         constraint("line length below 0 in set_line_length")},
        {"a page length below 0", [&] { text_io::set_page_length(in, -2147483647 - 1); },
         constraint("page length below 0 in set_page_length")},
        {"a column below 1", [&] { text_io::set_col(nullptr, 0); },
         constraint("column below 1 in set_col")},
        {"a line below 1", [&] { text_io::set_line(out, -1); },
         constraint("line below 1 in set_line")},
        {"set_col past the line length", [&] { text_io::set_col(out, 6); },
         failure(failures::LAYOUT_ERROR, "set_col past the line length of \"report.txt\"")},
        {"set_col past the line length, at that column", [&] { text_io::set_col(out, 5); },
         failure(failures::LAYOUT_ERROR, "set_col past the line length of \"report.txt\"")},
        {"set_line past the page length", [&] { text_io::set_line(out, 4); },
         failure(failures::LAYOUT_ERROR, "set_line past the page length of \"report.txt\"")},
        {"set_line_length of an input file", [&] { text_io::set_line_length(in, 5); },
         mode("set_line_length of \"notes.txt\", which is an input file")},
        {"set_page_length of an input file", [&] { text_io::set_page_length(in, 5); },
         mode("set_page_length of \"notes.txt\", which is an input file")},
        {"line_length of an input file", [&] { text_io::line_length(in); },
         mode("line_length of \"notes.txt\", which is an input file")},
        {"page_length of an input file", [&] { text_io::page_length(in); },
         mode("page_length of \"notes.txt\", which is an input file")},
        {"new_page of an input file", [&] { text_io::new_page(in); },
         mode("new_page of \"notes.txt\", which is an input file")},
        {"skip_page of an output file", [&] { text_io::skip_page(out); },
         mode("skip_page of \"report.txt\", which is an output file")},
        {"end_of_page of an output file", [&] { text_io::end_of_page(out); },
         mode("end_of_page of \"report.txt\", which is an output file")},
        {"col of a null handle", [&] { text_io::col(nullptr); },
         status("col of the file, which is not open")},
        {"line of a closed file", [&] { text_io::line(old); },
         status("line of \"old.txt\", which is not open")},
        {"page of a closed file", [&] { text_io::page(old); },
         status("page of \"old.txt\", which is not open")},
        {"set_col of a closed file", [&] { text_io::set_col(old, 2); },
         status("set_col of \"old.txt\", which is not open")},
        {"set_line of a closed file", [&] { text_io::set_line(old, 2); },
         status("set_line of \"old.txt\", which is not open")},
        {"new_page of a closed file", [&] { text_io::new_page(old); },
         status("new_page of \"old.txt\", which is not open")},
        {"set_line_length of a null handle", [&] { text_io::set_line_length(nullptr, 3); },
         status("set_line_length of the file, which is not open")},
        {"skip_page of a null handle", [&] { text_io::skip_page(nullptr); },
         status("skip_page of the file, which is not open")},
        {"end_of_page of a closed file", [&] { text_io::end_of_page(old); },
         status("end_of_page of \"old.txt\", which is not open")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(raised(row.action), row.expected);
    }
    EXPECT_EQ(position_of(report.record), report_at);
    EXPECT_EQ(text_io::line_length(out), 4);
    EXPECT_EQ(text_io::page_length(out), 3);
    EXPECT_EQ(position_of(notes.record), (position{1, 1, 1}));
    EXPECT_EQ(rest_of(in), "ab\n");
    std::fflush(report.record.stream);
    // The four bytes are "abcd": the refused calls wrote no blank, line mark or page mark.
    EXPECT_EQ(std::ftell(report.record.stream), 4);
}

// The current files of the forms without a file are checked as a file
// argument is: after the shut-down they are null.
TEST(LayoutFailures, FormsWithoutAFileRefuseANullCurrentFile) {
    // Both current files are set to null because the calls below use both: col and new_page take
    // current_out, end_of_page takes current_in.
    const current_file out(text_io::current_out, nullptr);
    const current_file in(text_io::current_in, nullptr);
    EXPECT_EQ(raised([] { text_io::col(); }),
              failure(failures::STATUS_ERROR, "col of the file, which is not open"));
    EXPECT_EQ(raised([] { text_io::new_page(); }),
              failure(failures::STATUS_ERROR, "new_page of the file, which is not open"));
    EXPECT_EQ(raised([] { text_io::end_of_page(); }),
              failure(failures::STATUS_ERROR, "end_of_page of the file, which is not open"));
}

// A read that fails is a read error, not the end of the input: each input
// move says so in its own words.
TEST(LayoutFailures, AReadErrorIsADeviceErrorOfTheOperation) {
    struct {
        const char* name;
        std::function<void(file_type)> action;
        const char* message;
    } const cases[] = {
        {"set_col", [](file_type f) { text_io::set_col(f, 3); }, "read error in set_col"},
        {"set_line", [](file_type f) { text_io::set_line(f, 2); }, "read error in set_line"},
        {"skip_page", [](file_type f) { text_io::skip_page(f); }, "read error in skip_page"},
        {"end_of_page", [](file_type f) { text_io::end_of_page(f); },
         "read error in end_of_page"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file("ab\ncd\n");
        recording_platform seam;
        // fgetc gives the same value as at the end of the input; the ferror result on the next
        // line is what makes it a read error. With an indicator of 0, end_of_page would take this
        // for the end of the page and answer true.
        recording_platform::state().fgetc_gives_end = true;
        recording_platform::state().ferror_result = 1;
        EXPECT_EQ(raised([&] { row.action(file.handle()); }),
                  failure(failures::DEVICE_ERROR, row.message));
    }
}

// A write that fails names the file; the counters stay where the last
// write that succeeded left them.
TEST(LayoutFailures, AFailedWriteIsADeviceError) {
    struct {
        const char* name;
        std::function<void(file_type)> action;
        // The number, counted from 1, of the first write that fails.
        int fail_fwrite_from;
        raised_failure expected;
        position after;
    } const cases[] = {
        {"new_page: the line mark", [](file_type f) { text_io::new_page(f); }, 1,
         failure(failures::DEVICE_ERROR, "new_page could not write to \"report.txt\""),
         {1, 1, 1}},
        {"new_page: the page mark", [](file_type f) { text_io::new_page(f); }, 2,
         failure(failures::DEVICE_ERROR, "new_page could not write to \"report.txt\""),
         {1, 2, 1}},
        {"set_col: the second block of blanks", [](file_type f) { text_io::set_col(f, 100); }, 2,
         failure(failures::DEVICE_ERROR, "set_col could not write to \"report.txt\""),
         {1, 1, 65}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        named_file report(file_mode::OUT_FILE, "report.txt");
        recording_platform seam;
        recording_platform::state().fail_fwrite_from = row.fail_fwrite_from;
        EXPECT_EQ(raised([&] { row.action(report.handle()); }), row.expected);
        // The counters move with each block that has gone out, not once at the end of the call, so
        // they still agree with what was written before the failure.
        EXPECT_EQ(position_of(report.record), row.after);
    }
}

}  // namespace
