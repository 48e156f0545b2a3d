// The line operations on disk files and pipes: what each gives or raises,
// the counters it leaves and what it leaves unread; the checks of the file;
// read errors; a disk file that grows after its end; and the characters
// that the looks keep in the record, which every later read must see in
// their place.
#include <cstdint>
#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "platform/stream.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace std::string_literals;
using namespace test_support;
using text_io::file_mode;
using text_io::count;
using text_io::file_type;
using text_io::positive_count;

const raised_failure skip_line_end = failure(failures::END_ERROR, "end of input in skip_line");
const raised_failure get_line_end = failure(failures::END_ERROR, "end of input in get_line");
const raised_failure spacing_below_one =
    failure(failures::CONSTRAINT_ERROR, "spacing below 1 in skip_line");
const raised_failure overflow =
    failure(failures::CONSTRAINT_ERROR, "a-textio overflow check failed");


// "true" or "false", or the failure raised instead.
std::string answer(const std::function<bool()>& question) {
    bool result = false;
    const raised_failure seen = raised([&] { result = question(); });
    if (seen != no_failure)
        return seen.text();
    return result ? "true" : "false";
}

// The line get_line gave, or the failure raised instead.
std::string line_from(file_type file, std::size_t size = 80) {
    std::string line(size, '#');
    std::size_t length = 0;
    const raised_failure seen =
        raised([&] { length = text_io::get_line(file, line.data(), size); });
    if (seen != no_failure)
        return seen.text();
    line.resize(length);
    return line;
}

struct skip_line_case {
    const char* name;
    std::string input;
    on where;
    positive_count spacing;
    raised_failure ending;
    position after;
    std::string unread;
};

TEST(SkipLine, DiscardsWholeLinesAndCountsWhatItPasses) {
    const skip_line_case cases[] = {
        {"the rest of the line and its mark", "ab\ncd", on::both, 1, no_failure, {1, 2, 1}, "cd"},
        {"an empty line", "\ncd", on::both, 1, no_failure, {1, 2, 1}, "cd"},
        {"three lines, one of them empty", "a\n\nbc\nd", on::both, 3, no_failure, {1, 4, 1},
         "d"},
        {"a last line without a mark is a line", "ab", on::both, 1, no_failure, {1, 2, 1}, ""},
        {"a line, then a last line without a mark", "a\nbc", on::both, 2, no_failure, {1, 3, 1},
         ""},
        {"the input ends before the second line", "a\n", on::both, 2, skip_line_end, {1, 2, 1},
         ""},
        {"the input ends after a last line without a mark", "a\nb", on::both, 3, skip_line_end,
         {1, 3, 1}, ""},
        {"empty input", "", on::both, 1, skip_line_end, {1, 1, 1}, ""},
        {"a page mark inside a line ends it", "a\fb\nc", on::disk, 1, no_failure, {2, 1, 1},
         "b\nc"},
        {"and the next line is on the next page", "a\fb\nc", on::disk, 2, no_failure, {2, 2, 1},
         "c"},
        {"FF from a pipe is a column", "a\fb", on::pipe, 1, no_failure, {1, 2, 1}, ""},
        {"a page mark before the next line", "a\n\fb\nc", on::disk, 2, no_failure, {2, 2, 1},
         "c"},
        {"a page mark after a line mark is no line", "a\n\f", on::disk, 2, skip_line_end,
         {1, 2, 1}, ""},
        {"a page of its own has an empty line", "a\n\f\f", on::disk, 2, no_failure, {3, 1, 1},
         ""},
        {"so has a first page", "\fb", on::disk, 1, no_failure, {2, 1, 1}, "b"},
        {"FF from a pipe is a line", "a\n\f", on::pipe, 2, no_failure, {1, 3, 1}, ""},
        {"spacing 0", "a\n", on::both, 0, spacing_below_one, {1, 1, 1}, "a\n"},
        {"negative spacing", "a\n", on::both, -3, spacing_below_one, {1, 1, 1}, "a\n"},
    };
    for (const skip_line_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind) << ", spacing " << row.spacing);
            text_file file(row.input, kind);
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record, row.spacing); }), row.ending);
            EXPECT_EQ(position_of(file.record), row.after);
            EXPECT_EQ(visible(rest_of(&file.record)), visible(row.unread));
        }
    }
}

struct failed_skip_case {
    const char* name;
    std::string input;
    on where;
    positive_count first;  // lines a first skip_line discards; 0: no first call
    positive_count spacing;
    raised_failure ending;
    position after;
};

// When skip_line finds no line to discard, the page marks it passed looking
// for one are not counted: the counters are as they were before that line
// was looked for. The lines it did discard before stay counted, with the
// page marks inside them: they were read, and input is never set back.
TEST(SkipLine, AFailureLeavesTheCountersAsTheyWere) {
    const failed_skip_case cases[] = {
        {"a page mark after the last line", "a\n\f", on::disk, 1, 1, skip_line_end, {1, 2, 1}},
        {"FF from a pipe is a line", "a\n\f", on::pipe, 1, 1, no_failure, {1, 3, 1}},
        {"page marks after a line mark", "\n\f\n\f", on::disk, 2, 1, skip_line_end, {2, 2, 1}},
        {"FFs alone from a pipe are a line", "\f\f", on::pipe, 0, 1, no_failure, {1, 2, 1}},
        {"the line discarded before stays counted", "a\n\f", on::disk, 0, 2, skip_line_end,
         {1, 2, 1}},
        {"so does a page mark that ends it", "a\fb\n\f", on::disk, 0, 3, skip_line_end,
         {2, 2, 1}},
        {"and a page mark before an empty line", "a\n\f\n\f", on::disk, 0, 3, skip_line_end,
         {2, 2, 1}},
        {"after a last line without a mark", "a", on::both, 1, 1, skip_line_end, {1, 2, 1}},
    };
    for (const failed_skip_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind) << ", " << row.first
                                            << " line(s) first, then spacing " << row.spacing);
            text_file file(row.input, kind);
            if (row.first > 0) {
                ASSERT_EQ(raised([&] { text_io::skip_line(&file.record, row.first); }),
                          no_failure);
            }
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record, row.spacing); }), row.ending);
            EXPECT_EQ(position_of(file.record), row.after);
        }
    }
}

struct uncounted_skip_case {
    const char* name;
    std::string input;
    on where;
    positive_count spacing;
    position after;
    std::string unread;
};

// skip_line discards characters without counting them as columns: the line
// mark sets the column to 1 anyway, and a line longer than the column
// counter can count (2^31 characters) is discarded as any other. A column
// placed near its limit stands for such a line. The other counters keep
// their rules: lines, the page marks of a disk file, and the line under way
// that the end of the input ends.
TEST(SkipLine, DiscardsCharactersWithoutCountingColumns) {
    const uncounted_skip_case cases[] = {
        {"a short line", "abcd\nnext", on::both, 1, {1, 8, 1}, "next"},
        {"two lines", "ab\ncd\nnext", on::both, 2, {1, 9, 1}, "next"},
        {"a page mark inside the line ends it", "a\fb\nc", on::disk, 1, {2, 1, 1}, "b\nc"},
        {"FF from a pipe inside the line", "a\fb\nc", on::pipe, 1, {1, 8, 1}, "c"},
        {"a last line without a mark", "abc", on::both, 1, {1, 8, 1}, ""},
        {"a line under way that the input ends", "", on::both, 1, {1, 8, 1}, ""},
    };
    for (const uncounted_skip_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind) << ", spacing " << row.spacing);
            text_file file(row.input, kind);
            place_at(file.record, {1, 7, counter_limit - 2});
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record, row.spacing); }), no_failure);
            EXPECT_EQ(position_of(file.record), row.after);
            EXPECT_EQ(visible(rest_of(&file.record)), visible(row.unread));
        }
    }
}

// get_line gives its characters to the caller and counts each as a column,
// up to the limit; skip_line then discards the rest of that line.
TEST(SkipLine, DiscardsTheRestOfALineGetLineCountedToTheLimit) {
    for (const stream_kind kind : kinds(on::both)) {
        SCOPED_TRACE(kind_name(kind));
        text_file file("abcdef\nnext", kind);
        place_at(file.record, {1, 7, counter_limit - 2});
        EXPECT_EQ(line_from(&file.record, 2), "ab");
        EXPECT_EQ(position_of(file.record), (position{1, 7, counter_limit}));
        EXPECT_EQ(line_from(&file.record, 2), overflow.text());
        EXPECT_EQ(position_of(file.record), (position{1, 7, counter_limit}));
        EXPECT_EQ(raised([&] { text_io::skip_line(&file.record); }), no_failure);
        EXPECT_EQ(position_of(file.record), (position{1, 8, 1}));
        EXPECT_EQ(visible(rest_of(&file.record)), visible("next"));
    }
}

// A line already under way when skip_line comes: its rest is discarded,
// even when the input ends in it, so that a get_line that filled its buffer
// may always be followed by skip_line.
TEST(SkipLine, DiscardsTheRestOfALineUnderWayEvenAtTheEnd) {
    for (const stream_kind kind : kinds(on::both)) {
        SCOPED_TRACE(kind_name(kind));
        {
            text_file file("abc", kind);
            char line[3];
            EXPECT_EQ(text_io::get_line(&file.record, line), 3u);
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record); }), no_failure);
            EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record); }), skip_line_end);
        }
        {
            text_file file("ab\ncd", kind);
            char line[2];
            EXPECT_EQ(text_io::get_line(&file.record, line), 2u);
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record); }), no_failure);
            EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
            EXPECT_EQ(visible(rest_of(&file.record)), visible("cd"));
        }
        {
            // One line under way, and no second one to discard.
            text_file file("abc", kind);
            EXPECT_EQ(text_io::get(&file.record), 'a');
            EXPECT_EQ(raised([&] { text_io::skip_line(&file.record, 2); }), skip_line_end);
            EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
        }
    }
}

struct question_case {
    const char* name;
    std::string input;
    on where;
    bool result;
};

// Both questions read nothing and move no counter, so asking twice gives
// the same answer and the whole input is still there afterwards.
void check_question(const question_case& row, bool (*question)(file_type)) {
    for (const stream_kind kind : kinds(row.where)) {
        SCOPED_TRACE(testing::Message()
                     << row.name << ": \"" << visible(row.input) << "\", " << kind_name(kind));
        text_file file(row.input, kind);
        const std::string expected = row.result ? "true" : "false";
        EXPECT_EQ(answer([&] { return question(&file.record); }), expected);
        EXPECT_EQ(answer([&] { return question(&file.record); }), expected) << "asked again";
        EXPECT_EQ(position_of(file.record), (position{1, 1, 1}));
        EXPECT_EQ(visible(rest_of(&file.record)), visible(row.input));
    }
}

TEST(EndOfLine, TrueBeforeALineMarkOrAtTheEnd) {
    const question_case cases[] = {
        {"a line mark next", "\nx", on::both, true},
        {"end of input", "", on::both, true},
        {"a character next", "x\n", on::both, false},
        {"a blank is a character", " \n", on::both, false},
        {"CR is no line mark", "\r\n", on::both, false},
    };
    for (const question_case& row : cases)
        check_question(row, [](file_type f) { return text_io::end_of_line(f); });
}

TEST(EndOfLine, EndsAReadOfTheLineByCharacters) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        SCOPED_TRACE(kind_name(kind));
        text_file file("ab\ncd", kind);
        std::string line;
        while (!text_io::end_of_line(&file.record))
            line += text_io::get(&file.record);
        EXPECT_EQ(line, "ab");
        EXPECT_EQ(position_of(file.record), (position{1, 1, 3}));
        EXPECT_EQ(text_io::get(&file.record), 'c');
        EXPECT_EQ(position_of(file.record), (position{1, 2, 2}));
    }
}

// True when no line is left to read: an empty line is one, and so is a page
// mark that has no line mark just before it (it ends an empty line).
TEST(EndOfFile, TrueWhenNoLineIsLeft) {
    const question_case cases[] = {
        {"empty input", "", on::both, true},
        {"an empty line is a line", "\n", on::both, false},
        {"a character", "x", on::both, false},
        {"line marks, then a character", "\n\nx", on::both, false},
        {"a page mark at the top of a page ends an empty line", "\f", on::disk, false},
        {"FF from a pipe is a character", "\f", on::pipe, false},
    };
    for (const question_case& row : cases)
        check_question(row, [](file_type f) { return text_io::end_of_file(f); });
}

// Past a line mark, or inside a line, only the marks that end the line and
// the pages that have nothing more may be left.
TEST(EndOfFile, LooksPastTheEndOfTheLineAndOfEmptyPages) {
    const struct {
        const char* input;
        bool answer;
    } cases[] = {
        {"b", false},          {"\n", true},       {"", true},          {"\nb", false},
        {"\n\n", false},     {"\n\f", true},    {"\f", true},       {"\f\f", false},
        {"\n\f\f", false},  {"\n\f\n", false}, {"\fb", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "\"a" << visible(row.input) << "\" after the a");
        text_file file(std::string("a") + row.input, stream_kind::disk);
        ASSERT_EQ(text_io::get(&file.record), 'a');
        EXPECT_EQ(text_io::end_of_file(&file.record), row.answer);
        EXPECT_EQ(text_io::end_of_file(&file.record), row.answer) << "asked again";
        EXPECT_EQ(position_of(file.record), (position{1, 1, 2}));
        EXPECT_EQ(visible(rest_of(&file.record)), visible(row.input));
    }
}

struct get_line_case {
    const char* name;
    std::string input;
    on where;
    std::size_t size;
    raised_failure ending;
    std::string stored;
    position after;
    std::string unread;
};

TEST(GetLine, ReadsUpToTheMarkOrAFullBuffer) {
    const get_line_case cases[] = {
        {"a line and its mark", "ab\ncd", on::both, 10, no_failure, "ab", {1, 2, 1}, "cd"},
        {"an empty line", "\ncd", on::both, 10, no_failure, "", {1, 2, 1}, "cd"},
        {"a last line without a mark, ended by the end of input", "ab", on::both, 10, no_failure,
         "ab", {1, 2, 1}, ""},
        {"the line fills the buffer; its mark stays", "abc\nd", on::both, 3, no_failure, "abc",
         {1, 1, 4}, "\nd"},
        {"a longer line: its rest stays", "abcde\n", on::both, 2, no_failure, "ab", {1, 1, 3},
         "cde\n"},
        {"a last line that fills the buffer", "ab", on::both, 2, no_failure, "ab", {1, 1, 3}, ""},
        {"an empty buffer reads nothing", "ab\n", on::both, 0, no_failure, "", {1, 1, 1}, "ab\n"},
        {"an empty buffer at end of input", "", on::both, 0, no_failure, "", {1, 1, 1}, ""},
        {"end of input", "", on::both, 10, get_line_end, "", {1, 1, 1}, ""},
        {"bytes stored as they are", "\r\xe9\0\xff\nx"s, on::both, 10, no_failure,
         "\r\xe9\0\xff"s, {1, 2, 1}, "x"},
        {"a page mark in a line ends it and the page", "a\fb\nc", on::disk, 10, no_failure, "a",
         {2, 1, 1}, "b\nc"},
        {"FF from a pipe is stored", "a\fb\nc", on::pipe, 10, no_failure, "a\fb", {1, 2, 1}, "c"},
        {"a page mark at the top of a page ends an empty line", "\f\nx", on::disk, 10,
         no_failure, "", {2, 1, 1}, "\nx"},
        {"a page mark after a line mark ends the page alone", "\n\fx\n", on::disk, 10,
         no_failure, "", {1, 2, 1}, "\fx\n"},
        {"page marks after a line are no line", "a\n\f", on::disk, 10, no_failure, "a",
         {1, 2, 1}, "\f"},
        {"a full buffer leaves the page mark after it", "ab\fc\n", on::disk, 2, no_failure, "ab",
         {1, 1, 3}, "\fc\n"},
    };
    constexpr std::size_t guard = 4;
    for (const get_line_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            for (const bool span_form : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << row.name << ": \"" << visible(row.input) << "\", "
                             << kind_name(kind) << ", size " << row.size
                             << (span_form ? ", span" : ", pointer"));
                text_file file(row.input, kind);
                std::string storage(row.size + guard, '#');
                std::size_t length = 0;
                const raised_failure ending = raised([&] {
                    length = span_form
                                 ? text_io::get_line(&file.record,
                                                     std::span<char>(storage.data(), row.size))
                                 // An empty buffer may have no storage at all.
                                 : text_io::get_line(&file.record,
                                                     row.size == 0 ? nullptr : storage.data(),
                                                     row.size);
                });
                EXPECT_EQ(ending, row.ending);
                if (ending == no_failure) {
                    ASSERT_LE(length, row.size);
                    EXPECT_EQ(visible(storage.substr(0, length)), visible(row.stored));
                }
                EXPECT_EQ(storage.substr(row.size), std::string(guard, '#'))
                    << "written past the buffer";
                EXPECT_EQ(position_of(file.record), row.after);
                EXPECT_EQ(visible(rest_of(&file.record)), visible(row.unread));
            }
        }
    }
}

// The reading loop of the header: a line at a time until no line is left,
// so a trailing empty line is one of the lines, as every line mark ends one.
// A line under way (part of it read with get) is ended by get_line, at its
// mark or at the end of the input.
TEST(GetLine, ReadsLinesUntilEndOfFile) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        for (const std::string input : {"ab\n\ncd\n\n", "ab\n\ncd\n"}) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(input) << "\", " << kind_name(kind));
            text_file file(input, kind);
            std::vector<std::string> lines;
            while (!text_io::end_of_file(&file.record))
                lines.push_back(line_from(&file.record));
            std::vector<std::string> expected{"ab", "", "cd"};
            if (input.ends_with("\n\n"))
                expected.push_back("");
            EXPECT_EQ(lines, expected);
            EXPECT_EQ(rest_of(&file.record), "");
        }
        for (const std::string input : {"ab", "ab\n"}) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(input) << "\", " << kind_name(kind));
            text_file file(input, kind);
            EXPECT_EQ(text_io::get(&file.record), 'a');
            EXPECT_EQ(text_io::get(&file.record), 'b');
            EXPECT_TRUE(text_io::end_of_file(&file.record));
            EXPECT_EQ(line_from(&file.record), "");
            EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
            EXPECT_EQ(line_from(&file.record), get_line_end.text());
        }
    }
}

// get_line as a std::string: a line of any length whole, a line that
// fills the inner piece exactly, a last line without a mark, and the same
// END_ERROR as the read into a buffer when no line is left.
TEST(GetLine, GivesTheWholeLineAsAString) {
    const std::string long_line(1000, 'x');
    const std::string exact_piece(256, 'y');
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        for (const std::string& last : {std::string("\n"), std::string()}) {
            const std::string input = long_line + "\n" + exact_piece + "\n\n" + "end" + last;
            SCOPED_TRACE(testing::Message() << kind_name(kind) << (last.empty() ? ", no last mark" : ""));
            text_file file(input, kind);
            std::vector<std::string> lines;
            while (!text_io::end_of_file(&file.record))
                lines.push_back(text_io::get_line(&file.record));
            EXPECT_EQ(lines, (std::vector<std::string>{long_line, exact_piece, "", "end"}));
            EXPECT_EQ(text_io::line(&file.record), 5);
            EXPECT_EQ(raised([&] { text_io::get_line(&file.record); }), get_line_end);
        }
    }
}

// The three ways to read whole lines into a string of one's own: each
// gives the lines it read, and what ended the reading ("no line left", or
// the failure).
struct whole_line_reader {
    const char* name;
    std::function<std::string(file_type, std::string& line, std::vector<std::string>& lines)> read;
};

const whole_line_reader whole_line_readers[] = {
    {"read_line",
     [](file_type file, std::string& line, std::vector<std::string>& lines) {
         const raised_failure seen = raised([&] {
             while (text_io::read_line(file, line))
                 lines.push_back(line);
         });
         if (seen != no_failure)
             return seen.text();
         return line.empty() ? "no line left"s : "no line left, but \"" + line + "\"";
     }},
    {"get_line into a string",
     [](file_type file, std::string& line, std::vector<std::string>& lines) {
         const raised_failure seen = raised([&] {
             for (;;) {
                 text_io::get_line(file, line);
                 lines.push_back(line);
             }
         });
         return line.empty() ? seen.text() : seen.text() + ", leaving \"" + line + "\"";
     }},
    {"lines",
     [](file_type file, std::string&, std::vector<std::string>& lines) {
         const raised_failure seen = raised([&] {
             for (const std::string_view line : text_io::lines(file))
                 lines.emplace_back(line);
         });
         return seen == no_failure ? "no line left"s : seen.text();
     }},
};

// Lines on both sides of every length where the reading into a string
// changes pieces or grows it, read into a string that starts empty and into
// one left long and full by an earlier use; a last line with its mark and
// without. At the end the string is empty.
TEST(WholeLines, ReadEachLineIntoAStringOfOnesOwn) {
    std::vector<std::string> expected;
    std::string input;
    char letter = 'a';
    for (const std::size_t length : {0, 1, 14, 15, 16, 17, 127, 128, 129, 256, 257, 300, 1000, 3}) {
        expected.emplace_back(length, letter);
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
        input += expected.back() + "\n";
    }
    for (const whole_line_reader& reader : whole_line_readers) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            for (const bool last_mark : {true, false}) {
                for (const bool used_before : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << reader.name << ", " << kind_name(kind)
                                 << (last_mark ? "" : ", no last mark")
                                 << (used_before ? ", a string used before" : ""));
                    text_file file(last_mark ? input : input.substr(0, input.size() - 1), kind);
                    std::string line;
                    if (used_before)
                        line.assign(5000, '#');
                    std::vector<std::string> lines;
                    const std::string ending = reader.read(&file.record, line, lines);
                    EXPECT_EQ(lines, expected);
                    const bool raises = std::string_view(reader.name).starts_with("get_line");
                    EXPECT_EQ(ending, raises ? get_line_end.text() : "no line left");
                    EXPECT_EQ(position_of(file.record),
                              (position{1, static_cast<count>(expected.size() + 1), 1}));
                }
            }
        }
    }
}

// read_line gives false where get_line raises END_ERROR, with the counters
// as they were, and again at every later call; a line under way gives its
// rest, empty at the end of the input, and false after it; page marks
// after the last line are passed and not counted.
TEST(WholeLines, ReadLineGivesFalseWhereGetLineRaises) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        for (const std::string input : {"ab", "ab\n"}) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(input) << "\", " << kind_name(kind));
            text_file file(input, kind);
            EXPECT_EQ(text_io::get(&file.record), 'a');
            EXPECT_EQ(text_io::get(&file.record), 'b');
            std::string line = "stale";
            EXPECT_TRUE(text_io::read_line(&file.record, line));
            EXPECT_EQ(line, "");
            EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
            for (int again = 0; again < 2; ++again) {
                line = "stale";
                EXPECT_FALSE(text_io::read_line(&file.record, line));
                EXPECT_EQ(line, "");
                EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
            }
            EXPECT_EQ(line_from(&file.record), get_line_end.text());
        }
    }
    text_file page_after_the_last_line("a\n\f", stream_kind::disk);
    std::string line;
    EXPECT_TRUE(text_io::read_line(&page_after_the_last_line.record, line));
    EXPECT_FALSE(text_io::read_line(&page_after_the_last_line.record, line));
    EXPECT_EQ(position_of(page_after_the_last_line.record), (position{1, 2, 1}));
    EXPECT_EQ(rest_of(&page_after_the_last_line.record), "");
}

// The range is an input range of string_views that the standard views and
// algorithms take; it is read once, so it is moved and never copied, and
// the lines it has not been asked for stay unread.
static_assert(std::ranges::input_range<text_io::line_range>);
static_assert(std::input_iterator<text_io::line_range::iterator>);
static_assert(std::sentinel_for<std::default_sentinel_t, text_io::line_range::iterator>);
static_assert(std::same_as<std::ranges::range_reference_t<text_io::line_range>, std::string_view>);
static_assert(std::ranges::viewable_range<text_io::line_range>);
static_assert(std::movable<text_io::line_range> && !std::copyable<text_io::line_range>);
static_assert(!std::copyable<text_io::line_range::iterator>);
static_assert(!std::ranges::borrowed_range<text_io::line_range>);

// clang 14 cannot compile the views of the g++ 12 standard library over
// any range, a std::vector's included; there the views are left out.
#if defined(__clang__) && __clang_major__ < 15
#define views_compile 0
#else
#define views_compile 1
#endif

TEST(LineRange, ViewsAndAlgorithmsReadOnlyWhatTheyAskFor) {
    const std::string input = "one\ntwo\n\nthree\nfour\n";
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        SCOPED_TRACE(kind_name(kind));
        text_file counted(input, kind);
        EXPECT_EQ(std::ranges::count_if(text_io::lines(&counted.record),
                                        [](std::string_view line) { return line.size() > 3; }),
                  2);

#if views_compile
        text_file taken(input, kind);
        std::vector<std::string> first_two;
        for (const std::string_view line : text_io::lines(&taken.record) | std::views::take(2))
            first_two.emplace_back(line);
        EXPECT_EQ(first_two, (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(position_of(taken.record), (position{1, 3, 1}));
        EXPECT_EQ(rest_of(&taken.record), "\nthree\nfour\n");

        // A range kept under a name, and views over it.
        text_file kept(input, kind);
        text_io::line_range all = text_io::lines(&kept.record);
        std::vector<std::string> seen;
        const auto not_empty = [](std::string_view line) { return !line.empty(); };
        const auto first_letter = [](std::string_view line) { return line.front(); };
        for (const char letter : all | std::views::drop(1) | std::views::filter(not_empty) |
                                     std::views::transform(first_letter) | std::views::take(2))
            seen.emplace_back(1, letter);
        EXPECT_EQ(seen, (std::vector<std::string>{"t", "t"}));
#endif

        // A range moved before its first line is read reads from the start.
        text_file moved(input, kind);
        text_io::line_range before = text_io::lines(&moved.record);
        text_io::line_range after = std::move(before);
        auto at = after.begin();
        EXPECT_EQ(*at, "one");
        ++at;
        ++at;
        EXPECT_EQ(*at, "");
        at++;
        EXPECT_EQ(*at, "three");
        EXPECT_EQ(rest_of(&moved.record), "four\n");
    }
}

struct counter_limit_case {
    const char* name;
    std::function<std::string(file_type)> operation;  // gives the failure
    std::string input;
    position before;
};

// A counter already at 2147483647 cannot take the step, and keeps its value.
TEST(LineOperations, CountersStopAtTheirLimit) {
    const auto skip = [](file_type f) { return raised([&] { text_io::skip_line(f); }).text(); };
    const auto get_line = [](file_type f) { return line_from(f); };
    const counter_limit_case cases[] = {
        {"skip_line, a line mark with line at the limit", skip, "\n", {1, counter_limit, 7}},
        {"skip_line, a page mark with page at the limit", skip, "\f\n", {counter_limit, 7, 7}},
        {"get_line, a character with col at the limit", get_line, "x\n", {1, 7, counter_limit}},
        {"get_line, a line mark with line at the limit", get_line, "\n", {1, counter_limit, 7}},
    };
    for (const counter_limit_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(row.input);
        place_at(file.record, row.before);
        EXPECT_EQ(row.operation(&file.record), overflow.text());
        EXPECT_EQ(position_of(file.record), row.before);
    }
}

struct operation_case {
    const char* name;
    std::function<void(file_type)> run;
};

const operation_case line_operations[] = {
    {"skip_line", [](file_type f) { text_io::skip_line(f); }},
    {"end_of_line", [](file_type f) { text_io::end_of_line(f); }},
    {"end_of_file", [](file_type f) { text_io::end_of_file(f); }},
    {"get_line into a pointer and size",
     [](file_type f) {
         char line[8];
         text_io::get_line(f, line, sizeof line);
     }},
    {"get_line into a span",
     [](file_type f) {
         char line[8];
         text_io::get_line(f, std::span<char>(line));
     }},
    {"get_line into a string",
     [](file_type f) {
         std::string line;
         text_io::get_line(f, line);
     }},
    {"read_line",
     [](file_type f) {
         std::string line;
         text_io::read_line(f, line);
     }},
    {"lines",
     [](file_type f) {
         for (const std::string_view line : text_io::lines(f))
             static_cast<void>(line);
     }},
};

TEST(LineOperations, CheckTheFileBeforeReading) {
    const raised_failure not_open = failure(failures::STATUS_ERROR, "s-fileio:174");
    const raised_failure not_for_reading = failure(failures::MODE_ERROR, "s-fileio:176");
    for (const operation_case& operation : line_operations) {
        SCOPED_TRACE(operation.name);
        EXPECT_EQ(raised([&] { operation.run(nullptr); }), not_open);
        for (const file_mode mode : {file_mode::OUT_FILE, file_mode::APPEND_FILE}) {
            text_file file(mode, "ab\n");
            EXPECT_EQ(raised([&] { operation.run(&file.record); }), not_for_reading);
            EXPECT_EQ(visible(rest_of(&file.record)), visible("ab\n")) << "read by a refused call";
        }
        text_file both_ways(file_mode::INOUT_FILE, "ab\n");
        EXPECT_EQ(raised([&] { operation.run(&both_ways.record); }), no_failure);
    }
    // The spacing is refused before the file is looked at.
    text_file output(file_mode::OUT_FILE, "ab\n");
    EXPECT_EQ(raised([] { text_io::skip_line(nullptr, 0); }), spacing_below_one);
    EXPECT_EQ(raised([&] { text_io::skip_line(&output.record, 0); }), spacing_below_one);
}

TEST(LineOperations, FormsWithoutAFileReadCurrentInput) {
    text_file file("ab\ncd\n\nef\n\n", stream_kind::pipe);
    {
        const current_file current(text_io::current_in, &file.record);
        char line[8];
        EXPECT_FALSE(text_io::end_of_line());
        EXPECT_EQ(text_io::get_line(line, sizeof line), 2u);
        EXPECT_EQ(std::string(line, 2), "ab");
        text_io::skip_line();
        EXPECT_TRUE(text_io::end_of_line());
        EXPECT_FALSE(text_io::end_of_file());
        text_io::skip_line(1);
        EXPECT_EQ(text_io::get_line(std::span<char>(line)), 2u);
        EXPECT_EQ(std::string(line, 2), "ef");
        EXPECT_FALSE(text_io::end_of_file());
        EXPECT_EQ(raised([] { text_io::skip_line(0); }), spacing_below_one);
        text_io::skip_line();
        EXPECT_TRUE(text_io::end_of_file());
        EXPECT_EQ(raised([] { text_io::skip_line(); }), skip_line_end);
        EXPECT_EQ(position_of(file.record), (position{1, 6, 1}));
    }
    const current_file closed(text_io::current_in, nullptr);
    const raised_failure not_open = failure(failures::STATUS_ERROR, "s-fileio:174");
    char line[8];
    EXPECT_EQ(raised([] { text_io::skip_line(); }), not_open);
    EXPECT_EQ(raised([] { text_io::end_of_line(); }), not_open);
    EXPECT_EQ(raised([] { text_io::end_of_file(); }), not_open);
    EXPECT_EQ(raised([&] { text_io::get_line(line, sizeof line); }), not_open);
    EXPECT_EQ(raised([&] { text_io::get_line(std::span<char>(line)); }), not_open);
}

TEST(WholeLines, FormsWithoutAFileReadCurrentInput) {
    text_file file("ab\ncd\nef\ngh\n", stream_kind::pipe);
    std::string line;
    {
        const current_file current(text_io::current_in, &file.record);
        EXPECT_TRUE(text_io::read_line(line));
        EXPECT_EQ(line, "ab");
        text_io::get_line(line);
        EXPECT_EQ(line, "cd");
        std::vector<std::string> rest;
        for (const std::string_view each : text_io::lines())
            rest.emplace_back(each);
        EXPECT_EQ(rest, (std::vector<std::string>{"ef", "gh"}));
        EXPECT_FALSE(text_io::read_line(line));
        EXPECT_EQ(raised([&] { text_io::get_line(line); }), get_line_end);
    }
    const current_file closed(text_io::current_in, nullptr);
    const raised_failure not_open = failure(failures::STATUS_ERROR, "s-fileio:174");
    EXPECT_EQ(raised([&] { text_io::read_line(line); }), not_open);
    EXPECT_EQ(raised([&] { text_io::get_line(line); }), not_open);
    EXPECT_EQ(raised([&] {
                  text_io::line_range all = text_io::lines();
                  static_cast<void>(all.begin() == std::default_sentinel);
              }),
              not_open);
}

struct exhausted_case {
    const char* name;
    std::function<std::string(file_type)> read;
    std::string at_end;
    std::string at_read_error;
};

// The end-of-file value ends the input when the stream's error indicator is
// clear, and is a read error, named after the operation, when it is set.
std::vector<exhausted_case> exhausted_cases() {
    const auto device_error = [](const char* message) {
        return failure(failures::DEVICE_ERROR, message).text();
    };
    return {
        {"skip_line", [](file_type f) { return raised([&] { text_io::skip_line(f); }).text(); },
         skip_line_end.text(), device_error("read error in skip_line")},
        {"get_line", [](file_type f) { return line_from(f); }, get_line_end.text(),
         device_error("read error in get_line")},
        {"end_of_line", [](file_type f) { return answer([&] { return text_io::end_of_line(f); }); },
         "true", device_error("read error in end_of_line")},
        {"end_of_file", [](file_type f) { return answer([&] { return text_io::end_of_file(f); }); },
         "true", device_error("read error in end_of_file")},
        {"read_line",
         [](file_type f) {
             std::string line;
             return answer([&] { return text_io::read_line(f, line); });
         },
         "false", device_error("read error in read_line")},
        {"lines",
         [](file_type f) {
             return answer([&] {
                 text_io::line_range all = text_io::lines(f);
                 return all.begin() != std::default_sentinel;
             });
         },
         "false", device_error("read error in lines")},
    };
}

TEST(ReadErrors, ToldFromTheEndOfInput) {
    for (const exhausted_case& row : exhausted_cases()) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            for (const int indicator : {0, 1}) {
                SCOPED_TRACE(testing::Message() << row.name << ", " << kind_name(kind)
                                                << ", error indicator " << indicator);
                text_file file("never read\n", kind);
                recording_platform seam;
                recording_platform::state().fgetc_gives_end = true;
                recording_platform::state().ferror_result = indicator;
                EXPECT_EQ(row.read(&file.record), indicator == 0 ? row.at_end : row.at_read_error);
                EXPECT_EQ(position_of(file.record), (position{1, 1, 1}));
            }
        }
    }
}

// The characters get_line read before the error were read and are counted
// as columns; those skip_line read were discarded, uncounted. Neither takes
// the error for the end of a last line: no line is counted.
TEST(ReadErrors, AfterCharactersOfTheLine) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        SCOPED_TRACE(kind_name(kind));
        text_file skipped("ab", kind);
        text_file got("ab", kind);
        recording_platform seam;
        recording_platform::state().ferror_result = 1;
        EXPECT_EQ(raised([&] { text_io::skip_line(&skipped.record); }),
                  failure(failures::DEVICE_ERROR, "read error in skip_line"));
        EXPECT_EQ(position_of(skipped.record), (position{1, 1, 1}));
        EXPECT_EQ(line_from(&got.record),
                  failure(failures::DEVICE_ERROR, "read error in get_line").text());
        EXPECT_EQ(position_of(got.record), (position{1, 1, 3}));
        // Into a string: the characters are read and counted as well, and
        // the string holds no part of a line.
        text_file into_string("ab", kind);
        std::string line = "stale";
        EXPECT_EQ(raised([&] { text_io::read_line(&into_string.record, line); }),
                  failure(failures::DEVICE_ERROR, "read error in read_line"));
        EXPECT_EQ(line, "");
        EXPECT_EQ(position_of(into_string.record), (position{1, 1, 3}));
    }
}

// end_of_file meets the error after the marks it read ahead, and keeps
// them: asked again, it tells the error again (the input did not end), and
// the reads after it take the marks, then meet the error.
TEST(ReadErrors, AfterTheMarksEndOfFileReadsAhead) {
    const std::string read_error =
        failure(failures::DEVICE_ERROR, "read error in end_of_file").text();
    for (const auto& [input, kind] : {std::pair{"a\n\f", stream_kind::disk},
                                      std::pair{"a\n", stream_kind::pipe}}) {
        SCOPED_TRACE(kind_name(kind));
        text_file file(input, kind);
        ASSERT_EQ(text_io::get(&file.record), 'a');
        recording_platform seam;
        recording_platform::state().ferror_result = 1;
        EXPECT_EQ(answer([&] { return text_io::end_of_file(&file.record); }), read_error);
        EXPECT_EQ(answer([&] { return text_io::end_of_file(&file.record); }), read_error);
        EXPECT_EQ(line_from(&file.record), "");
        EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
        EXPECT_EQ(line_from(&file.record),
                  failure(failures::DEVICE_ERROR, "read error in get_line").text());
    }
}

// The looks keep what they read in the record, so the stream is never
// asked to take a character back: a platform that refuses every push-back
// changes none of their answers, and the reads after them take what they
// looked at.
TEST(LookAhead, NeverAsksTheStreamForAPushBack) {
    const struct {
        const char* input;
        const char* asked;
        std::function<bool(file_type)> ask;
        bool answer;
    } cases[] = {
        {"x\n", "end_of_line", [](file_type f) { return text_io::end_of_line(f); }, false},
        {"\nx", "end_of_line", [](file_type f) { return text_io::end_of_line(f); }, true},
        {"x\n", "end_of_file", [](file_type f) { return text_io::end_of_file(f); }, false},
        {"", "end_of_file", [](file_type f) { return text_io::end_of_file(f); }, true},
        {"\nx", "end_of_page", [](file_type f) { return text_io::end_of_page(f); }, false},
        {"x\n", "look_ahead",
         [](file_type f) {
             char next = '\0';
             bool line_ends = true;
             text_io::look_ahead(f, next, line_ends);
             return next == 'x' && !line_ends;
         },
         true},
    };
    for (const auto& row : cases) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            SCOPED_TRACE(testing::Message() << row.asked << " on \"" << visible(row.input)
                                            << "\", " << kind_name(kind));
            text_file file(row.input, kind);
            recording_platform seam;
            recording_platform::state().fail_ungetc = true;
            EXPECT_EQ(answer([&] { return row.ask(&file.record); }),
                      row.answer ? "true" : "false");
            EXPECT_EQ(visible(rest_of(&file.record)), visible(row.input));
        }
    }
}

// A character pushed back before end_of_file is still the next one read,
// on a disk file as from a pipe.
TEST(EndOfFile, KeepsACharacterPushedBackBeforeIt) {
    struct {
        const char* input;
        int pushed;
        bool answer;
    } const cases[] = {{"xab", 'y', false}, {"ab", '\n', false}, {"\n", '\n', false},
                       {"", 'z', false}};
    for (const auto& row : cases) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(row.input) << "\", "
                                            << kind_name(kind) << ", pushed back "
                                            << visible(std::string(1, char(row.pushed))));
            text_file file(row.input, kind);
            text_io::ungetc(row.pushed, &file.record);
            EXPECT_EQ(text_io::end_of_file(&file.record), row.answer);
            EXPECT_EQ(text_io::getc(&file.record), row.pushed);
            EXPECT_EQ(visible(rest_of(&file.record)), visible(row.input));
        }
    }
}

struct after_look_ahead_case {
    const char* reads;
    std::function<std::string(file_type)> run;
    std::string gave;
    position after;
    std::string unread;
};

// end_of_file inside the line "a" of a disk file looks past its line mark
// and the page mark after it, and keeps them and the "4" after them in the
// record: the deepest look there is. Whatever reads next must see the kept
// codes, in their place and counted as marks, before the rest of the
// stream.
TEST(LookAhead, EveryLaterReadSeesTheKeptCodes) {
    const std::string input = "a\n\f42\nend";
    const auto getc_times = [](file_type f, int times) {
        std::string codes;
        for (int read = 0; read < times; ++read)
            codes.push_back(static_cast<char>(text_io::getc(f)));
        return codes;
    };
    const after_look_ahead_case cases[] = {
        {"character get",
         [](file_type f) { return std::string(1, text_io::get(f)); },
         "4",
         {2, 1, 2},
         "2\nend"},
        {"getc, four times",
         [=](file_type f) { return getc_times(f, 4); },
         "\n\f42",
         {1, 1, 2},
         "\nend"},
        {"nextc, twice",
         [](file_type f) {
             return std::string{static_cast<char>(text_io::nextc(f)),
                                static_cast<char>(text_io::nextc(f))};
         },
         "\n\n",
         {1, 1, 2},
         "\n\f42\nend"},
        {"ungetc of a kept code",
         [=](file_type f) {
             const std::string taken = getc_times(f, 2);
             text_io::ungetc('\f', f);
             return taken;
         },
         "\n\f",
         {1, 1, 2},
         "\f42\nend"},
        {"ungetc of the last kept code",
         [=](file_type f) {
             const std::string taken = getc_times(f, 3);
             text_io::ungetc('4', f);
             return taken;
         },
         "\n\f4",
         {1, 1, 2},
         "42\nend"},
        {"a third push-back in front of three kept codes has no room",
         [=](file_type f) {
             text_io::ungetc('y', f);
             text_io::ungetc('z', f);
             return raised([&] { text_io::ungetc('w', f); }).text();
         },
         failure(failures::DEVICE_ERROR, "a-textio:1792").text(),
         {1, 1, 2},
         "zy\n\f42\nend"},
        {"integer get",
         [](file_type f) {
             std::int32_t item = 0;
             text_io::integer_text_io::get(f, item);
             return std::to_string(item);
         },
         "42",
         {2, 1, 3},
         "\nend"},
        {"get_line, three times",
         [](file_type f) {
             std::string lines;
             for (int read = 0; read < 3; ++read)
                 lines += line_from(f) + "|";
             return lines;
         },
         "|42|end|",
         {2, 3, 1},
         ""},
        {"skip_line",
         [](file_type f) {
             text_io::skip_line(f);
             return std::string();
         },
         "",
         {1, 2, 1},
         "\f42\nend"},
        {"skip_line 2",
         [](file_type f) {
             text_io::skip_line(f, 2);
             return std::string();
         },
         "",
         {2, 2, 1},
         "end"},
        {"end_of_line, end_of_page",
         [](file_type f) {
             const bool line_ends = text_io::end_of_line(f);
             const bool page_ends = text_io::end_of_page(f);
             return std::string(line_ends ? "true" : "false") + (page_ends ? "|true" : "|false");
         },
         "true|true",
         {1, 1, 2},
         input.substr(1)},
        {"end_of_file again",
         [](file_type f) { return answer([&] { return text_io::end_of_file(f); }); },
         "false",
         {1, 1, 2},
         input.substr(1)},
    };
    for (const after_look_ahead_case& row : cases) {
        SCOPED_TRACE(row.reads);
        text_file file(input, stream_kind::disk);
        ASSERT_EQ(text_io::get(&file.record), 'a');
        ASSERT_FALSE(text_io::end_of_file(&file.record));
        std::string gave;
        EXPECT_EQ(raised([&] { gave = row.run(&file.record); }), no_failure);
        EXPECT_EQ(visible(gave), visible(row.gave));
        EXPECT_EQ(position_of(file.record), row.after);
        EXPECT_EQ(visible(rest_of(&file.record)), visible(row.unread));
    }
}

// A disk file that grows after its reader met the end (a log that another
// handle appends to): the reader's next question asks the file again.
TEST(EndOfFile, SeesWhatIsAppendedAfterTheEnd) {
    text_file file("a\n", stream_kind::disk);
    const std::string path = "/proc/self/fd/" + std::to_string(::fileno(file.record.stream));
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const auto append = [&](std::string_view bytes) {
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    };
    EXPECT_EQ(line_from(&file.record), "a");
    EXPECT_TRUE(text_io::end_of_file(&file.record));
    EXPECT_EQ(line_from(&file.record), get_line_end.text());
    append("b\n");
    EXPECT_FALSE(text_io::end_of_file(&file.record));
    EXPECT_EQ(line_from(&file.record), "b");
    EXPECT_EQ(raised([&] { text_io::get(&file.record); }),
              failure(failures::END_ERROR, "a-textio:409"));
    append("c");
    EXPECT_EQ(text_io::get(&file.record), 'c');
    // Inside a line, the look past its end sees the rest when it comes.
    EXPECT_TRUE(text_io::end_of_file(&file.record));
    append("\nd\n");
    EXPECT_FALSE(text_io::end_of_file(&file.record));
    EXPECT_EQ(line_from(&file.record), "");
    EXPECT_EQ(line_from(&file.record), "d");
    EXPECT_EQ(position_of(file.record), (position{1, 5, 1}));
    ::close(writer);
}

// A record closed with marks still kept from its pipe, then opened again
// over another stream, reads that stream from its start, counted afresh.
TEST(LookAhead, NothingKeptOutlivesAClose) {
    text_file new_input("y\n", stream_kind::pipe);
    text_file kept("\n\nz", stream_kind::pipe);
    EXPECT_FALSE(text_io::end_of_file(&kept.record));  // two marks kept
    text_io::file_io::chain_file(&kept.record);
    text_io::file_io::AFCB* handle = &kept.record;
    text_io::file_io::close(handle);
    kept.record.attach(new_input.record.stream);
    EXPECT_EQ(text_io::get(&kept.record), 'y');
    EXPECT_EQ(position_of(kept.record), (position{1, 1, 2}));
}

TEST(EndOfFile, DiskFileReadAheadPastAPageMark) {
    text_file file("\n\f\n", stream_kind::disk);
    EXPECT_FALSE(text_io::end_of_file(&file.record));
    EXPECT_EQ(position_of(file.record), (position{1, 1, 1}));
    EXPECT_EQ(line_from(&file.record), "");
    EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
    EXPECT_FALSE(text_io::end_of_file(&file.record));
    EXPECT_EQ(line_from(&file.record), "");
    EXPECT_EQ(position_of(file.record), (position{2, 2, 1}));
    EXPECT_TRUE(text_io::end_of_file(&file.record));
    EXPECT_EQ(line_from(&file.record), get_line_end.text());
    EXPECT_EQ(position_of(file.record), (position{2, 2, 1}));
}

struct pushed_back_case {
    std::string input;
    bool result;
};

// A character read and pushed back is unread: end_of_file reads it again
// and leaves it unread again, whether it set the stream back or kept marks.
TEST(EndOfFile, AfterAPushedBackCharacter) {
    const pushed_back_case cases[] = {{"\n\f", false}, {"x\n", false}, {"\nx", false}, {"", true}};
    for (const pushed_back_case& row : cases) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            SCOPED_TRACE(testing::Message()
                         << "\"" << visible(row.input) << "\", " << kind_name(kind));
            text_file file(row.input, kind);
            text_io::ungetc(text_io::getc(&file.record), &file.record);
            EXPECT_EQ(text_io::end_of_file(&file.record), row.result);
            EXPECT_EQ(visible(rest_of(&file.record)), visible(row.input));
        }
    }
}

}  // namespace
