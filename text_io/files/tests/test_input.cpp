// Input from text files: get with its mark skipping and counters, end of
// input against read errors, and the character primitives.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "text_file_fixtures.hpp"
#include "text_io/text_io.hpp"

namespace {

using file_io::file_mode;
using text_file_fixtures::current_file_guard;
using text_file_fixtures::failure_text;
using text_file_fixtures::raised;
using text_file_fixtures::recording_seam;
using text_file_fixtures::scratch_file;
using text_io::count;
using text_io::file_type;

const std::string end_of_input = failure_text(failures::END_ERROR, "a-textio:409");

// Calls get `gets` times or until it fails; gives the characters read and
// the failure's text ("no failure" when all calls returned).
std::string read_with_get(file_type file, int gets, std::string& characters) {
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
    std::string ending;
    count page;
    count line;
    count col;
};

TEST(Get, PassesOverMarksAndCountsThem) {
    const get_case cases[] = {
        {"two line marks, then x", "\n\nx", true, 1, "x", "no failure", 1, 3, 2},
        {"a blank is a character", " x", true, 1, " ", "no failure", 1, 1, 2},
        {"empty input", "", true, 1, "", end_of_input, 1, 1, 1},
        {"last line without a mark", "ab", true, 3, "ab", end_of_input, 1, 1, 3},
        {"marks before the end stay counted", "a\n\n", true, 2, "a", end_of_input, 1, 3, 1},
        {"CR is an ordinary character", "\r\n", true, 2, "\r", end_of_input, 1, 2, 1},
        {"byte 233 passes unchanged", "\xe9", true, 1, "\xe9", "no failure", 1, 1, 2},
        {"byte 0 and byte 255", std::string("\0\xff", 2), true, 2, std::string("\0\xff", 2),
         "no failure", 1, 1, 3},
        {"FF of a regular file is a page mark", "\fx", true, 1, "x", "no failure", 2, 1, 2},
        {"a page mark keeps the column", "ab\fc", true, 3, "abc", "no failure", 2, 1, 4},
        {"a page mark starts line 1 again", "a\n\n\fb", true, 2, "ab", "no failure", 2, 1, 2},
        {"FF of a pipe or terminal is a character", "\fx", false, 2, "\fx", "no failure", 1, 1, 3},
    };
    for (const get_case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.name << ": input \"" << row.input << "\"");
        scratch_file file(file_mode::IN_FILE, row.input);
        file.record.is_regular_file = row.is_regular_file;
        std::string characters;
        EXPECT_EQ(read_with_get(file.handle(), row.gets, characters), row.ending);
        EXPECT_EQ(characters, row.characters);
        EXPECT_EQ(file.record.page, row.page);
        EXPECT_EQ(file.record.line, row.line);
        EXPECT_EQ(file.record.col, row.col);
    }
}

TEST(Get, WithoutAFileReadsCurrentInput) {
    scratch_file file(file_mode::IN_FILE, "\nq");
    const current_file_guard current(text_io::current_in, file.handle());
    EXPECT_EQ(text_io::get(), 'q');
    EXPECT_EQ(raised([] { text_io::get(); }), end_of_input);
    EXPECT_EQ(file.record.line, 2);
}

// A pipe's read end holding `bytes`, then end of input.
std::FILE* pipe_holding(const std::string& bytes) {
    int ends[2];
    if (::pipe(ends) != 0)
        std::abort();
    if (::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(ends[1]);
    return ::fdopen(ends[0], "r");
}

// Whether FF is a page mark is decided by the platform's regular-file test
// on the real stream.
TEST(Get, PageMarksOnRealStreams) {
    scratch_file disk(file_mode::IN_FILE, "\fx");
    EXPECT_EQ(text_io::get(disk.handle()), 'x');
    EXPECT_EQ(disk.record.page, 2);

    text_io::Text_AFCB piped(pipe_holding("\fx"), file_mode::IN_FILE);
    EXPECT_EQ(text_io::get(&piped), '\f');
    EXPECT_EQ(text_io::get(&piped), 'x');
    EXPECT_EQ(piped.page, 1);
    std::fclose(piped.stream);
}

struct exhausted_case {
    const char* name;
    std::function<std::string(file_type)> read;
    std::string at_end;
    std::string at_read_error;
};

// End of input and a read error both give the end-of-file value; only the
// stream's error indicator tells them apart.
std::vector<exhausted_case> exhausted_cases() {
    const auto as_text = [](int code) { return "gives " + std::to_string(code); };
    return {
        {"get", [](file_type f) { return raised([&] { text_io::get(f); }); }, end_of_input,
         failure_text(failures::DEVICE_ERROR, "a-textio:778")},
        {"getc",
         [=](file_type f) {
             int code = 0;
             const std::string failure = raised([&] { code = text_io::getc(f); });
             return failure == "no failure" ? as_text(code) : failure;
         },
         "gives -1", failure_text(failures::DEVICE_ERROR, "a-textio:778")},
        {"nextc",
         [=](file_type f) {
             int code = 0;
             const std::string failure = raised([&] { code = text_io::nextc(f); });
             return failure == "no failure" ? as_text(code) : failure;
         },
         "gives -1", failure_text(failures::DEVICE_ERROR, "a-textio:962")},
    };
}

TEST(EndOfInput, ToldFromAReadErrorOnRealStreams) {
    char directory[] = "/tmp/text-io-dir-XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    for (const exhausted_case& row : exhausted_cases()) {
        SCOPED_TRACE(row.name);
        scratch_file empty(file_mode::IN_FILE);
        EXPECT_EQ(row.read(empty.handle()), row.at_end);

        // Reading a directory fails with an error, not with end of input.
        std::FILE* const directory_stream = std::fopen(directory, "r");
        ASSERT_NE(directory_stream, nullptr);
        text_io::Text_AFCB unreadable(directory_stream, file_mode::IN_FILE);
        EXPECT_EQ(row.read(&unreadable), row.at_read_error);
        std::fclose(unreadable.stream);
    }
    ::rmdir(directory);
}

TEST(EndOfInput, ToldFromAReadErrorThroughTheSeam) {
    for (const exhausted_case& row : exhausted_cases()) {
        for (const int indicator : {0, 1}) {
            SCOPED_TRACE(testing::Message() << row.name << ", error indicator " << indicator);
            scratch_file file(file_mode::IN_FILE, "never read");
            recording_seam seam;
            recording_seam::state().fgetc_gives_end = true;
            recording_seam::state().ferror_result = indicator;
            EXPECT_EQ(row.read(file.handle()), indicator == 0 ? row.at_end : row.at_read_error);
        }
    }
}

// The primitives work on the stream alone: they read a file whatever its
// mode and leave the counters to their callers.
TEST(CharacterPrimitives, ReadLookAndPushBack) {
    scratch_file file(file_mode::OUT_FILE, "a\xe9\n");
    const file_type f = file.handle();
    EXPECT_EQ(text_io::nextc(f), 'a');
    EXPECT_EQ(text_io::nextc(f), 'a');
    EXPECT_EQ(text_io::getc(f), 'a');
    text_io::ungetc('a', f);
    EXPECT_EQ(text_io::getc(f), 'a');
    EXPECT_EQ(text_io::getc(f), 233);
    text_io::ungetc(233, f);
    EXPECT_EQ(text_io::nextc(f), 233);
    EXPECT_EQ(text_io::getc(f), 233);
    text_io::ungetc(-1, f);
    EXPECT_EQ(text_io::getc(f), '\n');
    EXPECT_EQ(text_io::nextc(f), -1);
    EXPECT_EQ(text_io::getc(f), -1);
    EXPECT_EQ(file.record.page, 1);
    EXPECT_EQ(file.record.line, 1);
    EXPECT_EQ(file.record.col, 1);
}

TEST(CharacterPrimitives, RefusedPushBackRaisesDeviceError) {
    scratch_file file(file_mode::IN_FILE, "ab");
    recording_seam seam;
    recording_seam::state().fail_ungetc = true;
    EXPECT_EQ(raised([&] { text_io::ungetc('a', file.handle()); }),
              failure_text(failures::DEVICE_ERROR, "a-textio:1792"));
    EXPECT_EQ(raised([&] { text_io::nextc(file.handle()); }),
              failure_text(failures::DEVICE_ERROR, "a-textio:967"));
    // The end-of-file value is never pushed back, so it cannot be refused.
    EXPECT_EQ(raised([&] { text_io::ungetc(-1, file.handle()); }), "no failure");
}

struct input_limit_case {
    const char* name;
    std::string input;
    bool is_regular_file;
    count page;
    count line;
    count col;
};

// The step that would pass 2147483647 fails; the counter keeps its value.
TEST(Get, CountersStopAtTheirLimit) {
    constexpr count last = 2147483647;
    const std::string overflow =
        failure_text(failures::CONSTRAINT_ERROR, "a-textio overflow check failed");
    const input_limit_case cases[] = {
        {"line mark with line at the limit", "\nx", false, 1, last, 7},
        {"character with col at the limit", "x", false, 1, 7, last},
        {"page mark with page at the limit", "\fx", true, last, 7, 7},
    };
    for (const input_limit_case& row : cases) {
        SCOPED_TRACE(row.name);
        scratch_file file(file_mode::IN_FILE, row.input);
        file.record.is_regular_file = row.is_regular_file;
        file.record.page = row.page;
        file.record.line = row.line;
        file.record.col = row.col;
        EXPECT_EQ(raised([&] { text_io::get(file.handle()); }), overflow);
        EXPECT_EQ(file.record.page, row.page);
        EXPECT_EQ(file.record.line, row.line);
        EXPECT_EQ(file.record.col, row.col);
    }
}

}  // namespace
