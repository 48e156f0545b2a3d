// The line operations on disk files and pipes: what each gives or raises,
// the counters it leaves and what it leaves unread; the checks of the file;
// read errors and refused push-backs; and the marks that end_of_file reads
// ahead of a pipe, which every later read must see in their place.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
const raised_failure cannot_read_ahead =
    failure(failures::DEVICE_ERROR, "cannot read ahead in end_of_file");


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
        {"a page mark inside a line", "a\fb\nc", on::disk, 1, no_failure, {2, 2, 1}, "c"},
        {"a page mark keeps the column", "a\fb", on::disk, 1, no_failure, {2, 2, 1}, ""},
        {"FF from a pipe is a column", "a\fb", on::pipe, 1, no_failure, {1, 2, 1}, ""},
        {"a page mark before the next line", "a\n\fb\nc", on::disk, 2, no_failure, {2, 2, 1},
         "c"},
        {"page marks alone are no line", "a\n\f\f", on::disk, 2, skip_line_end, {1, 2, 1}, ""},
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
        {"page marks alone", "\f\f", on::disk, 0, 1, skip_line_end, {1, 1, 1}},
        {"FFs alone from a pipe are a line", "\f\f", on::pipe, 0, 1, no_failure, {1, 2, 1}},
        {"the line discarded before stays counted", "a\n\f", on::disk, 0, 2, skip_line_end,
         {1, 2, 1}},
        {"so does a page mark inside it", "a\fb\n\f", on::disk, 0, 2, skip_line_end, {2, 2, 1}},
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
        {"a page mark inside the line", "a\fb\nc", on::disk, 1, {2, 2, 1}, "c"},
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

TEST(EndOfFile, TrueWhenOnlyMarksAreLeft) {
    const question_case cases[] = {
        {"empty input", "", on::both, true},
        {"line marks only", "\n\n\n", on::both, true},
        {"a character", "x", on::both, false},
        {"line marks, then a character", "\n\nx", on::both, false},
        {"a blank between line marks", "\n \n", on::both, false},
        {"a page mark between line marks", "\n\f\n", on::disk, true},
        {"FF from a pipe is a character", "\n\f\n", on::pipe, false},
        {"a page mark, then a character", "\f\nx", on::disk, false},
    };
    for (const question_case& row : cases)
        check_question(row, [](file_type f) { return text_io::end_of_file(f); });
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
        {"a page mark is not stored", "a\fb\nc", on::disk, 10, no_failure, "ab", {2, 2, 1}, "c"},
        {"FF from a pipe is stored", "a\fb\nc", on::pipe, 10, no_failure, "a\fb", {1, 2, 1}, "c"},
        {"a page mark, then an empty line", "\f\nx", on::disk, 10, no_failure, "", {2, 2, 1},
         "x"},
        // The page marks passed are taken off the counters with the failure.
        {"page marks alone are no line", "\f\f", on::disk, 10, get_line_end, "", {1, 1, 1}, ""},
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

// The reading loop of the header: a line at a time until only marks are
// left, so the trailing empty line is not one of the lines.
TEST(GetLine, ReadsLinesUntilEndOfFile) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        for (const std::string input : {"ab\n\ncd\n\n", "ab\n\ncd"}) {
            SCOPED_TRACE(testing::Message() << "\"" << visible(input) << "\", " << kind_name(kind));
            text_file file(input, kind);
            std::vector<std::string> lines;
            while (!text_io::end_of_file(&file.record))
                lines.push_back(line_from(&file.record));
            EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "cd"}));
            EXPECT_EQ(visible(rest_of(&file.record)), visible(input.ends_with("\n\n") ? "\n" : ""));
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
        EXPECT_TRUE(text_io::end_of_file());
        EXPECT_EQ(raised([] { text_io::skip_line(0); }), spacing_below_one);
        text_io::skip_line();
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
    }
}

// end_of_file meets the error after the marks. A disk file is set back all
// the same; a pipe keeps the marks, and the error comes again after them.
// Asked again, either tells the error again: the input did not end.
TEST(ReadErrors, AfterTheMarksEndOfFileReadsAhead) {
    const std::string read_error =
        failure(failures::DEVICE_ERROR, "read error in end_of_file").text();
    text_file disk("\n\n", stream_kind::disk);
    text_file pipe("\n\n", stream_kind::pipe);
    {
        recording_platform seam;
        recording_platform::state().ferror_result = 1;
        for (const file_type file : {&disk.record, &pipe.record}) {
            EXPECT_EQ(answer([&] { return text_io::end_of_file(file); }), read_error);
            EXPECT_EQ(answer([&] { return text_io::end_of_file(file); }), read_error);
        }
        EXPECT_EQ(line_from(&pipe.record), "");
        EXPECT_EQ(line_from(&pipe.record), "");
        EXPECT_EQ(line_from(&pipe.record),
                  failure(failures::DEVICE_ERROR, "read error in get_line").text());
        EXPECT_EQ(position_of(pipe.record), (position{1, 3, 1}));
    }
    EXPECT_EQ(position_of(disk.record), (position{1, 1, 1}));
    EXPECT_EQ(visible(rest_of(&disk.record)), visible("\n\n"));
}

struct push_back_case {
    const char* name;
    std::string input;
    stream_kind kind;
    std::function<std::string(file_type)> ask;
    std::string result;
};

TEST(RefusedPushBack, RaisedOnlyWhereTheStreamIsAskedForOne) {
    const auto end_of_line = [](file_type f) {
        return answer([&] { return text_io::end_of_line(f); });
    };
    const auto end_of_file = [](file_type f) {
        return answer([&] { return text_io::end_of_file(f); });
    };
    const push_back_case cases[] = {
        {"end_of_line before a character", "x\n", stream_kind::disk, end_of_line,
         failure(failures::DEVICE_ERROR, "push-back refused in end_of_line").text()},
        {"end_of_line before a character", "x\n", stream_kind::pipe, end_of_line,
         failure(failures::DEVICE_ERROR, "push-back refused in end_of_line").text()},
        {"end_of_line at end of input: nothing to push back", "", stream_kind::pipe, end_of_line,
         "true"},
        {"end_of_file before a character", "x\n", stream_kind::pipe, end_of_file,
         failure(failures::DEVICE_ERROR, "push-back refused in end_of_file").text()},
        {"end_of_file on a disk file pushes its first code back", "x\n", stream_kind::disk,
         end_of_file, failure(failures::DEVICE_ERROR, "push-back refused in end_of_file").text()},
        {"end_of_file on a disk file pushes back the first mark too", "\n\nx",
         stream_kind::disk, end_of_file,
         failure(failures::DEVICE_ERROR, "push-back refused in end_of_file").text()},
        {"end_of_file keeps marks it read ahead in the record", "\n\nx", stream_kind::pipe,
         end_of_file, "false"},
        {"end_of_line over marks kept in the record", "\nx", stream_kind::pipe,
         [](file_type f) {
             return answer([&] { return !text_io::end_of_file(f) && text_io::end_of_line(f); });
         },
         "true"},
    };
    for (const push_back_case& row : cases) {
        SCOPED_TRACE(testing::Message()
                     << row.name << ": \"" << visible(row.input) << "\", " << kind_name(row.kind));
        text_file file(row.input, row.kind);
        recording_platform seam;
        recording_platform::state().fail_ungetc = true;
        EXPECT_EQ(row.ask(&file.record), row.result);
    }
}

// A character pushed back before end_of_file is still the next one read,
// on a disk file (whose read ahead is sought back over) as from a pipe.
TEST(EndOfFile, KeepsACharacterPushedBackBeforeIt) {
    struct {
        const char* input;
        int pushed;
        bool answer;
    } const cases[] = {{"xab", 'y', false}, {"ab", '\n', false}, {"\n", '\n', true},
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

TEST(EndOfFile, DiskFileThatCannotBeSetBack) {
    const runtime::platform::calls no_position{.tell = [](runtime::platform::stream) -> long { return -1; }};
    const runtime::platform::calls no_seek{.seek = [](runtime::platform::stream, long) { return false; }};
    {
        text_file disk("\nx\n", stream_kind::disk);
        {
            const installed_platform_calls seam(no_position);
            EXPECT_EQ(answer([&] { return text_io::end_of_file(&disk.record); }),
                      cannot_read_ahead.text());
        }
        // Refused before anything past the first mark was read, and that
        // mark pushed back.
        EXPECT_EQ(visible(rest_of(&disk.record)), visible("\nx\n"));
    }
    {
        text_file disk("\n\n", stream_kind::disk);
        const installed_platform_calls seam(no_seek);
        EXPECT_EQ(answer([&] { return text_io::end_of_file(&disk.record); }),
                  cannot_read_ahead.text());
    }
    // A pipe is never positioned: what it reads ahead stays in the record.
    for (const runtime::platform::calls& refusing : {no_position, no_seek}) {
        text_file pipe("\nx", stream_kind::pipe);
        const installed_platform_calls seam(refusing);
        EXPECT_EQ(answer([&] { return text_io::end_of_file(&pipe.record); }), "false");
        EXPECT_EQ(visible(rest_of(&pipe.record)), visible("\nx"));
    }
}

struct after_look_ahead_case {
    const char* reads;
    std::function<std::string(file_type)> run;
    std::string gave;
    position after;
    std::string unread;
};

// end_of_file over three line marks of a pipe keeps them, and the "4" after
// them, in the record. Whatever reads next must see the marks, in their
// place and counted as marks, before the rest of the stream.
TEST(LookAhead, EveryLaterReadSeesTheKeptMarks) {
    const std::string input = "\n\n\n42\nend";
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
         {1, 4, 2},
         "2\nend"},
        {"getc, four times",
         [=](file_type f) { return getc_times(f, 4); },
         "\n\n\n4",
         {1, 1, 1},
         "2\nend"},
        {"nextc, twice",
         [](file_type f) {
             return std::string{static_cast<char>(text_io::nextc(f)),
                                static_cast<char>(text_io::nextc(f))};
         },
         "\n\n",
         {1, 1, 1},
         input},
        {"ungetc of a kept line mark",
         [=](file_type f) {
             const std::string taken = getc_times(f, 2);
             text_io::ungetc('\n', f);
             return taken;
         },
         "\n\n",
         {1, 1, 1},
         "\n\n42\nend"},
        {"ungetc of the last kept line mark",
         [=](file_type f) {
             const std::string taken = getc_times(f, 3);
             text_io::ungetc('\n', f);
             return taken;
         },
         "\n\n\n",
         {1, 1, 1},
         "\n42\nend"},
        {"ungetc of the character kept after the marks",
         [=](file_type f) {
             const std::string taken = getc_times(f, 4);
             text_io::ungetc('4', f);
             return taken;
         },
         "\n\n\n4",
         {1, 1, 1},
         "42\nend"},
        {"ungetc of a character that cannot go in front of the kept marks",
         [=](file_type f) {
             const std::string taken = getc_times(f, 1);
             return taken + " " + raised([&] { text_io::ungetc('y', f); }).text();
         },
         "\n " + failure(failures::DEVICE_ERROR, "a-textio:1792").text(),
         {1, 1, 1},
         "\n\n42\nend"},
        {"nextc at the kept character, then getc",
         [=](file_type f) {
             std::string taken = getc_times(f, 3);
             taken.push_back(static_cast<char>(text_io::nextc(f)));
             taken.push_back(static_cast<char>(text_io::getc(f)));
             return taken;
         },
         "\n\n\n44",
         {1, 1, 1},
         "2\nend"},
        {"integer get",
         [](file_type f) {
             std::int32_t item = 0;
             text_io::integer_text_io::get(f, item);
             return std::to_string(item);
         },
         "42",
         {1, 4, 3},
         "\nend"},
        {"get_line, four times",
         [](file_type f) {
             std::string lines;
             for (int read = 0; read < 4; ++read)
                 lines += line_from(f) + "|";
             return lines;
         },
         "|||42|",
         {1, 5, 1},
         "end"},
        {"skip_line 3",
         [](file_type f) {
             text_io::skip_line(f, 3);
             return std::string();
         },
         "",
         {1, 4, 1},
         "42\nend"},
        {"skip_line 4",
         [](file_type f) {
             text_io::skip_line(f, 4);
             return std::string();
         },
         "",
         {1, 5, 1},
         "end"},
        {"end_of_line",
         [](file_type f) { return answer([&] { return text_io::end_of_line(f); }); },
         "true",
         {1, 1, 1},
         input},
        {"get_line, then end_of_line, then get",
         [](file_type f) {
             const std::string line = line_from(f);
             const bool at_mark = text_io::end_of_line(f);
             text_io::skip_line(f);
             return line + (at_mark ? "|true|" : "|false|") + text_io::get(f);
         },
         "|true|4",
         {1, 4, 2},
         "2\nend"},
        {"end_of_file again",
         [](file_type f) { return answer([&] { return text_io::end_of_file(f); }); },
         "false",
         {1, 1, 1},
         input},
    };
    for (const after_look_ahead_case& row : cases) {
        SCOPED_TRACE(row.reads);
        text_file file(input, stream_kind::pipe);
        ASSERT_FALSE(text_io::end_of_file(&file.record));
        ASSERT_EQ(position_of(file.record), (position{1, 1, 1}));
        std::string gave;
        EXPECT_EQ(raised([&] { gave = row.run(&file.record); }), no_failure);
        EXPECT_EQ(visible(gave), visible(row.gave));
        EXPECT_EQ(position_of(file.record), row.after);
        EXPECT_EQ(visible(rest_of(&file.record)), visible(row.unread));
    }
}

TEST(LookAhead, OnlyLineMarksLeftAreStillLines) {
    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        SCOPED_TRACE(kind_name(kind));
        text_file file("\n\n", kind);
        EXPECT_TRUE(text_io::end_of_file(&file.record));
        EXPECT_EQ(line_from(&file.record), "");
        EXPECT_TRUE(text_io::end_of_file(&file.record));
        EXPECT_EQ(line_from(&file.record), "");
        EXPECT_TRUE(text_io::end_of_file(&file.record));
        EXPECT_EQ(line_from(&file.record), get_line_end.text());
        EXPECT_EQ(position_of(file.record), (position{1, 3, 1}));
    }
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
    EXPECT_TRUE(text_io::end_of_file(&file.record));
    EXPECT_EQ(position_of(file.record), (position{1, 1, 1}));
    EXPECT_EQ(line_from(&file.record), "");
    EXPECT_EQ(position_of(file.record), (position{1, 2, 1}));
    EXPECT_TRUE(text_io::end_of_file(&file.record));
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
    const pushed_back_case cases[] = {{"\n\n", true}, {"x\n", false}, {"\nx", false}};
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
