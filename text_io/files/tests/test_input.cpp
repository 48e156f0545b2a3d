// Input from text files: get with its mark skipping and counters, end of
// input against read errors, and the character primitives.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using text_io::count;
using text_io::file_type;

const raised_failure end_of_input = failure(failures::END_ERROR, "a-textio:409");

// Calls get `gets` times or until it fails; gives the characters read and
// the failure raised, if any.
raised_failure read_with_get(file_type file, int gets, std::string& characters) {
    // The capture is by reference, so the characters taken before a failure stay with the caller:
    // from "ab" three calls leave "ab", and the third call's failure is returned.
    return raised([&] {
        for (int call = 0; call < gets; ++call)
            characters += text_io::get(file);
    });
}

struct get_case {
    const char* name;
    std::string input;
    bool is_regular_file;
    int gets;
    std::string characters;
    raised_failure ending;
    count page;
    count line;
    count col;
};

TEST(Get, PassesOverMarksAndCountsThem) {
    const get_case cases[] = {
        {"two line marks, then x", "\n\nx", true, 1, "x", no_failure, 1, 3, 2},
        {"a blank is a character", " x", true, 1, " ", no_failure, 1, 1, 2},
        {"empty input", "", true, 1, "", end_of_input, 1, 1, 1},
        {"last line without a mark", "ab", true, 3, "ab", end_of_input, 1, 1, 3},
        {"marks before the end stay counted", "a\n\n", true, 2, "a", end_of_input, 1, 3, 1},
        {"CR is an ordinary character", "\r\n", true, 2, "\r", end_of_input, 1, 2, 1},
        {"byte 233 passes unchanged", "\xe9", true, 1, "\xe9", no_failure, 1, 1, 2},
        {"byte 0 and byte 255", std::string("\0\xff", 2), true, 2, std::string("\0\xff", 2),
         no_failure, 1, 1, 3},
        {"FF of a regular file is a page mark", "\fx", true, 1, "x", no_failure, 2, 1, 2},
        {"a page mark in a line ends it: column 1 again", "ab\fc", true, 3, "abc", no_failure, 2, 1,
         2},
        {"a page mark starts line 1 again", "a\n\n\fb", true, 2, "ab", no_failure, 2, 1, 2},
        {"FF of a pipe or terminal is a character", "\fx", false, 2, "\fx", no_failure, 1, 1, 3},
    };
    for (const get_case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.name << ": input \"" << row.input << "\"");
        text_file file(file_mode::IN_FILE, row.input);
        // Replaces what the constructor set, so the row chooses the meaning of FF, not the kind of
        // stream. It has to be done before the first get.
        file.record.is_regular_file = row.is_regular_file;
        std::string characters;
        // Runs first because it fills characters and moves the counters. They are compared even
        // when a failure is expected: in "a\n\n" the second get raises, yet line is 3.
        EXPECT_EQ(read_with_get(file.handle(), row.gets, characters), row.ending);
        EXPECT_EQ(characters, row.characters);
        EXPECT_EQ(file.record.page, row.page);
        EXPECT_EQ(file.record.line, row.line);
        EXPECT_EQ(file.record.col, row.col);
    }
}

TEST(Get, WithoutAFileReadsCurrentInput) {
    text_file file(file_mode::IN_FILE, "\nq");
    const current_file current(text_io::current_in, file.handle());
    EXPECT_EQ(text_io::get(), 'q');
    // The mark passed by the first get stays counted when the second finds nothing, so line is
    // still 2 below.
    EXPECT_EQ(raised([] { text_io::get(); }), end_of_input);
    EXPECT_EQ(file.record.line, 2);
}

// Whether FF is a page mark is decided by the platform's regular-file test
// on the real stream.
TEST(Get, PageMarksOnRealStreams) {
    // is_regular_file is left as it was set for the stream, unlike in the table above. The same
    // two bytes take one get on disk and two on the pipe.
    text_file disk("\fx", stream_kind::disk);
    EXPECT_EQ(text_io::get(disk.handle()), 'x');
    EXPECT_EQ(disk.record.page, 2);

    text_file piped("\fx", stream_kind::pipe);
    EXPECT_EQ(text_io::get(piped.handle()), '\f');
    EXPECT_EQ(text_io::get(piped.handle()), 'x');
    EXPECT_EQ(piped.record.page, 1);
}

// What a read at the end of the stream gave: the code it returned, or the
// failure it raised.
struct read_result {
    // Stays 0 when the read raises, since the assignment in read_at_end is then not reached;
    // outcomes that expect a failure therefore give 0 here.
    int code = 0;
    raised_failure failure;
    friend bool operator==(const read_result&, const read_result&) = default;
    friend std::ostream& operator<<(std::ostream& out, const read_result& result) {
        return out << "gives " << result.code << ", " << result.failure;
    }
};

struct exhausted_case {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the rows capture nothing.
    int (*read)(file_type);
    read_result at_end;
    read_result at_read_error;
};

// End of input and a read error both give the end-of-file value; only the
// stream's error indicator tells them apart.
const exhausted_case exhausted_cases[] = {
    {"get",
     [](file_type f) { return static_cast<int>(text_io::get(f)); },
     {0, end_of_input},
     {0, failure(failures::DEVICE_ERROR, "a-textio:778")}},
    {"getc",
     [](file_type f) { return text_io::getc(f); },
     {-1, no_failure},
     {0, failure(failures::DEVICE_ERROR, "a-textio:778")}},
    {"nextc",
     [](file_type f) { return text_io::nextc(f); },
     {-1, no_failure},
     {0, failure(failures::DEVICE_ERROR, "a-textio:962")}},
};

read_result read_at_end(const exhausted_case& row, file_type file) {
    read_result result;
    result.failure = raised([&] { result.code = row.read(file); });
    return result;
}

TEST(EndOfInput, ToldFromAReadErrorOnRealStreams) {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place.
    char directory[] = "/tmp/text-io-dir-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    for (const exhausted_case& row : exhausted_cases) {
        SCOPED_TRACE(row.name);
        text_file empty(file_mode::IN_FILE);
        EXPECT_EQ(read_at_end(row, empty.handle()), row.at_end);

        // Reading a directory fails with an error, not with end of input.
        std::FILE* const directory_stream = std::fopen(directory, "r");
        ASSERT_NE(directory_stream, nullptr);
        text_io::Text_AFCB unreadable(directory_stream, file_mode::IN_FILE);
        EXPECT_EQ(read_at_end(row, &unreadable), row.at_read_error);
        // This stream was opened for this row, so the row closes it; the directory itself serves
        // the whole loop and is removed after it.
        std::fclose(unreadable.stream);
    }
    ::rmdir(directory);
}

TEST(EndOfInput, ToldFromAReadErrorThroughTheSeam) {
    for (const exhausted_case& row : exhausted_cases) {
        // With the same fgetc result in both rounds, the outcome hangs on ferror alone: for getc,
        // 0 gives -1 and 1 gives DEVICE_ERROR.
        for (const int indicator : {0, 1}) {
            SCOPED_TRACE(testing::Message() << row.name << ", error indicator " << indicator);
            text_file file(file_mode::IN_FILE, "never read");
            recording_platform seam;
            recording_platform::state().fgetc_gives_end = true;
            recording_platform::state().ferror_result = indicator;
            EXPECT_EQ(read_at_end(row, file.handle()),
                      indicator == 0 ? row.at_end : row.at_read_error);
        }
    }
}

// The primitives work on the stream alone: they read a file whatever its
// mode and leave the counters to their callers.
TEST(CharacterPrimitives, ReadLookAndPushBack) {
    text_file file(file_mode::OUT_FILE, "a\xe9\n");
    const file_type f = file.handle();
    EXPECT_EQ(text_io::nextc(f), 'a');
    EXPECT_EQ(text_io::nextc(f), 'a');
    EXPECT_EQ(text_io::getc(f), 'a');
    text_io::ungetc('a', f);
    EXPECT_EQ(text_io::getc(f), 'a');
    // The byte e9 comes back as 233 and not as a negative char value, so it cannot be confused
    // with the -1 of the end.
    EXPECT_EQ(text_io::getc(f), 233);
    text_io::ungetc(233, f);
    EXPECT_EQ(text_io::nextc(f), 233);
    EXPECT_EQ(text_io::getc(f), 233);
    // Pushing back -1 changes nothing: the next read gives the line mark that was due anyway.
    text_io::ungetc(-1, f);
    EXPECT_EQ(text_io::getc(f), '\n');
    EXPECT_EQ(text_io::nextc(f), -1);
    EXPECT_EQ(text_io::getc(f), -1);
    EXPECT_EQ(file.record.page, 1);
    EXPECT_EQ(file.record.line, 1);
    EXPECT_EQ(file.record.col, 1);
}

TEST(CharacterPrimitives, RefusedPushBackRaisesDeviceError) {
    text_file file(file_mode::IN_FILE, "ab");
    recording_platform seam;
    recording_platform::state().fail_ungetc = true;
    EXPECT_EQ(raised([&] { text_io::ungetc('a', file.handle()); }),
              failure(failures::DEVICE_ERROR, "a-textio:1792"));
    // nextc looks at a character by reading it and pushing it back, so a refused push back stops
    // it too, with a message of its own.
    EXPECT_EQ(raised([&] { text_io::nextc(file.handle()); }),
              failure(failures::DEVICE_ERROR, "a-textio:967"));
    // The end-of-file value is never pushed back, so it cannot be refused.
    EXPECT_EQ(raised([&] { text_io::ungetc(-1, file.handle()); }), no_failure);
}

struct input_limit_case {
    const char* name;
    std::string input;
    bool is_regular_file;
    // Both the starting place and the place expected after the failure.
    position before;
};

// The step that would pass 2147483647 fails; the counter keeps its value.
TEST(Get, CountersStopAtTheirLimit) {
    const raised_failure overflow =
        failure(failures::CONSTRAINT_ERROR, "a-textio overflow check failed");
    // In the first row the mark would also set col back to 1; the expected col of 7 shows that
    // nothing moves when line cannot be raised.
    const input_limit_case cases[] = {
        {"line mark with line at the limit", "\nx", false, {1, counter_limit, 7}},
        {"character with col at the limit", "x", false, {1, 7, counter_limit}},
        {"page mark with page at the limit", "\fx", true, {counter_limit, 7, 7}},
    };
    for (const input_limit_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(file_mode::IN_FILE, row.input);
        file.record.is_regular_file = row.is_regular_file;
        // Reaching these values by reading would need input of more than two billion characters.
        place_at(file.record, row.before);
        EXPECT_EQ(raised([&] { text_io::get(file.handle()); }), overflow);
        EXPECT_EQ(position_of(file.record), row.before);
    }
}

}  // namespace
