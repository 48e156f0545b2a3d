// look_ahead, get of a string and get_immediate on disk files and pipes:
// what each gives, the counters it leaves, what it leaves unread; the form
// of get_immediate that never waits, on a pipe that has nothing yet; the
// characters read ahead that come before the stream; read errors.
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_type;


// A pipe whose writing end the test keeps, so that it can be empty without
// being at its end, and be written to while it is read.
class open_pipe {
public:
    open_pipe() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            std::abort();
        writer_ = ends[1];
        stream_ = ::fdopen(ends[0], "r");
        record.attach(stream_);
    }
    ~open_pipe() {
        close_writer();
        std::fclose(stream_);
    }
    open_pipe(const open_pipe&) = delete;
    open_pipe& operator=(const open_pipe&) = delete;

    void send(std::string_view bytes) { ASSERT_TRUE(write_all(writer_, bytes)); }
    void close_writer() {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }
    file_type handle() { return &record; }

private:
    int writer_ = -1;
    std::FILE* stream_ = nullptr;

public:
    text_io::Text_AFCB record;
};

// --- look_ahead -----------------------------------------------------------

struct look_case {
    const char* name;
    std::string content;
    on where;
    char item;
    bool end_of_line;
};

TEST(LookAhead, GivesTheNextCharacterAndReadsNothing) {
    const look_case cases[] = {
        {"a character", "ab", on::both, 'a', false},
        {"a blank is a character", " a", on::both, ' ', false},
        {"a CR is a character", "\r\n", on::both, '\r', false},
        {"a byte above 127", "\xe9x", on::both, '\xe9', false},
        {"a line mark ends the line", "\nab", on::both, '\0', true},
        {"the end of the input ends the line", "", on::both, '\0', true},
        {"a page mark of a disk file ends the line", "\fab", on::disk, '\0', true},
        {"an FF from a pipe is a character", "\fab", on::pipe, '\f', false},
    };
    const position somewhere{2, 5, 7};
    for (const look_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << kind_name(kind));
            text_file file(row.content, kind);
            place_at(file.record, somewhere);
            // Asked twice: the first look moved nothing.
            for (int look = 0; look < 2; ++look) {
                char item = '#';
                bool end_of_line = !row.end_of_line;
                EXPECT_EQ(raised([&] { text_io::look_ahead(file.handle(), item, end_of_line); }),
                          no_failure);
                EXPECT_EQ(item, row.item);
                EXPECT_EQ(end_of_line, row.end_of_line);
                EXPECT_EQ(position_of(file.record), somewhere);
            }
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.content));
        }
    }
}

// What reads take before the stream, look_ahead takes too: a character
// pushed back, and the marks and character that end_of_file keeps read
// ahead of a pipe. The get that follows gives what look_ahead saw.
TEST(LookAhead, SeesWhatIsReadAheadAsTheNextReadDoes) {
    char item = '#';
    bool end_of_line = false;

    for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
        SCOPED_TRACE(kind_name(kind));
        text_file pushed("ab", kind);
        text_io::ungetc(text_io::getc(pushed.handle()), pushed.handle());
        text_io::look_ahead(pushed.handle(), item, end_of_line);
        EXPECT_EQ(item, 'a');
        EXPECT_FALSE(end_of_line);
        EXPECT_EQ(text_io::get(pushed.handle()), 'a');
    }

    text_file kept("\nx", stream_kind::pipe);
    ASSERT_FALSE(text_io::end_of_file(kept.handle()));  // keeps "\n" and "x"
    text_io::look_ahead(kept.handle(), item, end_of_line);
    EXPECT_EQ(item, '\0');
    EXPECT_TRUE(end_of_line);
    EXPECT_EQ(text_io::getc(kept.handle()), '\n');
    text_io::look_ahead(kept.handle(), item, end_of_line);
    EXPECT_EQ(item, 'x');
    EXPECT_FALSE(end_of_line);
    EXPECT_EQ(text_io::get(kept.handle()), 'x');
    EXPECT_EQ(rest_of(kept.handle()), "");
}

// --- get of a string ------------------------------------------------------

struct string_case {
    const char* name;
    std::string content;
    on where;
    std::size_t size;
    std::string stored;  // the whole span afterwards; '#' was never written
    raised_failure outcome;
    position after;
    std::string left;
};

TEST(GetString, FillsTheSpanAsGetReadsEachCharacter) {
    const raised_failure at_end = failure(failures::END_ERROR, "end of input in get of a string");
    const string_case cases[] = {
        {"one line", "abc\n", on::both, 3, "abc", no_failure, {1, 1, 4}, "\n"},
        {"line marks passed and counted", "ab\n\ncd\n", on::both, 4, "abcd", no_failure,
         {1, 3, 3}, "\n"},
        {"a mark before the first character", "\nab", on::both, 2, "ab", no_failure, {1, 2, 3},
         ""},
        {"page marks of a disk file passed, ending the line", "ab\fcd", on::disk, 4, "abcd",
         no_failure, {2, 1, 3}, ""},
        {"an FF from a pipe is a character", "ab\fcd", on::pipe, 4, "ab\fc", no_failure,
         {1, 1, 5}, "d"},
        {"blanks and a CR are characters", " a\r\n", on::both, 3, " a\r", no_failure, {1, 1, 4},
         "\n"},
        {"the input ends part way: what was read stays stored", "ab\n", on::both, 4, "ab##",
         at_end, {1, 2, 1}, ""},
        {"empty input", "", on::both, 2, "##", at_end, {1, 1, 1}, ""},
        {"an empty span reads nothing", "ab", on::both, 0, "", no_failure, {1, 1, 1}, "ab"},
    };
    for (const string_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << kind_name(kind));
            text_file file(row.content, kind);
            std::string buffer(row.size, '#');
            EXPECT_EQ(raised([&] { text_io::get(file.handle(), std::span<char>(buffer)); }),
                      row.outcome);
            EXPECT_EQ(visible(buffer), visible(row.stored));
            EXPECT_EQ(position_of(file.record), row.after);
            EXPECT_EQ(visible(rest_of(file.handle())), visible(row.left));
        }
    }
}

// --- get_immediate --------------------------------------------------------

// Each character get_immediate gives, with the counters after it, until it
// raises: "a 1,1,2 | \n 1,2,1 | ... | <failure>".
std::string immediate_trace(file_type file, bool never_waits) {
    std::string trace;
    for (;;) {
        char item = '#';
        bool available = false;
        const raised_failure seen = raised([&] {
            if (never_waits)
                text_io::get_immediate(file, item, available);
            else
                text_io::get_immediate(file, item);
        });
        if (seen != no_failure)
            return trace + seen.text();
        if (never_waits && !available)
            return trace + "not available";
        trace += visible(std::string(1, item)) + " " + std::to_string(file->page) + "," +
                 std::to_string(file->line) + "," + std::to_string(file->col) + " | ";
    }
}

struct immediate_case {
    const char* name;
    std::string content;
    on where;
    std::string trace;
};

TEST(GetImmediate, GivesEveryCharacterAndCountsTheMarks) {
    const std::string end = "RUNTIME.IO_EXCEPTIONS.END_ERROR : end of input in get_immediate";
    const immediate_case cases[] = {
        {"line marks are given, not passed over", "a\n\nb", on::both,
         "a 1,1,2 | \\n 1,2,1 | \\n 1,3,1 | b 1,3,2 | " + end},
        {"a page mark of a disk file is given and counted as a page", "a\n\fb", on::disk,
         "a 1,1,2 | \\n 1,2,1 | \\f 2,1,1 | b 2,1,2 | " + end},
        {"an FF from a pipe is a column", "a\n\fb", on::pipe,
         "a 1,1,2 | \\n 1,2,1 | \\f 1,2,2 | b 1,2,3 | " + end},
        {"blanks, a CR and the end-of-input key are characters", " \r\x04", on::both,
         "  1,1,2 | \\r 1,1,3 | \\x04 1,1,4 | " + end},
        {"empty input", "", on::both, end},
    };
    for (const immediate_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            for (const bool never_waits : {false, true}) {
                SCOPED_TRACE(testing::Message() << row.name << ", " << kind_name(kind)
                                                << (never_waits ? ", never waits" : ", waits"));
                text_file file(row.content, kind);
                EXPECT_EQ(immediate_trace(file.handle(), never_waits), row.trace);
            }
        }
    }
}

// On a pipe that is empty but not at its end, the form that never waits
// says so and reads nothing; what is sent later is given; the end of the
// input is END_ERROR.
TEST(GetImmediate, NeverWaitsOnAnEmptyPipe) {
    open_pipe pipe;
    place_at(pipe.record, {1, 4, 3});
    char item = '#';
    bool available = true;
    EXPECT_EQ(raised([&] { text_io::get_immediate(pipe.handle(), item, available); }),
              no_failure);
    EXPECT_FALSE(available);
    EXPECT_EQ(item, '\0');
    EXPECT_EQ(position_of(pipe.record), (position{1, 4, 3}));

    pipe.send("k");
    text_io::get_immediate(pipe.handle(), item, available);
    EXPECT_TRUE(available);
    EXPECT_EQ(item, 'k');
    EXPECT_EQ(position_of(pipe.record), (position{1, 4, 4}));

    text_io::get_immediate(pipe.handle(), item, available);
    EXPECT_FALSE(available);

    pipe.close_writer();
    EXPECT_EQ(raised([&] { text_io::get_immediate(pipe.handle(), item, available); }),
              failure(failures::END_ERROR, "end of input in get_immediate"));
}

// What the stream has buffered, a character pushed back and the marks
// end_of_file keeps are ready at once, though the pipe itself has nothing
// more for now.
TEST(GetImmediate, CharactersReadAheadAreReadyBeforeThePipe) {
    char item = '#';
    bool available = false;
    const auto next_ready = [&](file_type file) {
        item = '#';
        text_io::get_immediate(file, item, available);
        return available ? visible(std::string(1, item)) : "not available";
    };

    open_pipe buffered;
    buffered.send("ab");
    text_io::get_immediate(buffered.handle(), item);  // the stream takes "ab" in one read
    EXPECT_EQ(item, 'a');
    EXPECT_EQ(next_ready(buffered.handle()), "b");
    EXPECT_EQ(next_ready(buffered.handle()), "not available");

    open_pipe pushed;
    pushed.send("c");
    text_io::ungetc(text_io::getc(pushed.handle()), pushed.handle());
    EXPECT_EQ(next_ready(pushed.handle()), "c");
    EXPECT_EQ(next_ready(pushed.handle()), "not available");

    open_pipe kept;
    kept.send("\nx");
    ASSERT_FALSE(text_io::end_of_file(kept.handle()));  // keeps "\n" and "x"
    EXPECT_EQ(next_ready(kept.handle()), "\\n");
    EXPECT_EQ(next_ready(kept.handle()), "x");
    EXPECT_EQ(next_ready(kept.handle()), "not available");
    EXPECT_EQ(position_of(kept.record), (position{1, 2, 2}));
}

// --- the three together ---------------------------------------------------

struct read_error_case {
    const char* name;
    std::function<void(file_type)> read;
    raised_failure at_read_error;
};

// End of input with the stream's error indicator set is a read error,
// named after the operation; a refused push-back in look_ahead likewise.
TEST(Reading, ReadErrorsAreNamedAfterTheOperation) {
    const auto device_error = [](const char* message) {
        return failure(failures::DEVICE_ERROR, message);
    };
    const read_error_case cases[] = {
        {"look_ahead",
         [](file_type f) {
             char item = '#';
             bool end_of_line = false;
             text_io::look_ahead(f, item, end_of_line);
         },
         device_error("read error in look_ahead")},
        {"get of a string",
         [](file_type f) {
             char buffer[2] = {};
             text_io::get(f, buffer);
         },
         device_error("read error in get of a string")},
        {"get_immediate",
         [](file_type f) {
             char item = '#';
             text_io::get_immediate(f, item);
         },
         device_error("read error in get_immediate")},
        {"get_immediate that never waits",
         [](file_type f) {
             char item = '#';
             bool available = false;
             text_io::get_immediate(f, item, available);
         },
         device_error("read error in get_immediate")},
    };
    for (const read_error_case& row : cases) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << kind_name(kind));
            text_file file("never read", kind);
            recording_platform seam;
            recording_platform::state().fgetc_gives_end = true;
            recording_platform::state().ferror_result = 1;
            EXPECT_EQ(raised([&] { row.read(file.handle()); }), row.at_read_error);
            EXPECT_EQ(position_of(file.record), (position{1, 1, 1}));
        }
    }

    // What look_ahead looked at is kept in the record: the stream is never
    // asked to take it back, so a push-back it would refuse loses nothing.
    text_file file("ab");
    recording_platform seam;
    recording_platform::state().fail_ungetc = true;
    char item = '#';
    bool end_of_line = true;
    EXPECT_EQ(raised([&] { text_io::look_ahead(file.handle(), item, end_of_line); }), no_failure);
    EXPECT_EQ(item, 'a');
    EXPECT_FALSE(end_of_line);
    EXPECT_EQ(rest_of(file.handle()), "ab");
}

// The forms without a file read current_in.
TEST(Reading, FormsWithoutAFileReadTheCurrentInput) {
    text_file file("ab\ncdef");
    const current_file input(text_io::current_in, file.handle());
    char item = '#';
    bool flag = false;

    text_io::look_ahead(item, flag);
    EXPECT_EQ(item, 'a');
    char two[2];
    text_io::get(two);
    EXPECT_EQ(std::string(two, 2), "ab");
    text_io::get_immediate(item);
    EXPECT_EQ(item, '\n');
    text_io::get_immediate(item, flag);
    EXPECT_EQ(item, 'c');
    EXPECT_TRUE(flag);
    EXPECT_EQ(position_of(file.record), (position{1, 2, 2}));
    EXPECT_EQ(rest_of(file.handle()), "def");
}

}  // namespace
