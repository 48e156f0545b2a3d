// Message forming, save_occurrence, and the raising entry points as far as
// the kind and message that the handler's record carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "test_support/marked_text.hpp"
#include "test_support/raised.hpp"

namespace {

using failures::exception_occurrence;
using test_support::failure;
using test_support::marked_text;
using test_support::raised;

// Holds one occurrence that the tests fill through set_exception_msg, set_exception_c_msg or
// set_what_and_where and then read back. GoogleTest builds a new fixture object for each test and
// runs SetUp before the body, so no text passes from one test to the next.
class MessageForming : public ::testing::Test {
protected:
    // The occurrence filled; every test starts it with rubbish that every
    // fill must replace.
    exception_occurrence x;

    // The rubbish is a complete record: a kind, a length of 150 and 150 characters to match. A
    // fill that forgets the kind, the length or the characters leaves something the expectations
    // can tell from the right answer. TASKING_ERROR serves as the old kind because no test of this
    // fixture fills with it.
    void SetUp() override {
        x.id = &failures::TASKING_ERROR;
        x.msg_length = 150;
        marked_text(150).copy(x.msg, 150);
    }
};

// ---------------------------------------------------------------------------
// Check messages.

struct check_case {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, or GoogleTest rejects the suite.
    const char* label;
    // Owned by the row, because the edge cases build their names with marked_text and the row must
    // keep them until its test runs. It is handed on through c_str(), so a NUL inside it would end
    // the name early.
    std::string file;
    // A value above zero appears as a colon and its decimal digits, 38 as ":38"; zero and negative
    // values add nothing.
    std::int32_t line;
    const char* text;  // null: no check text
    // The whole message after cutting, compared exactly. The kind is not in the row because the
    // test fills with CONSTRAINT_ERROR each time.
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// check_case. Without it a failing row would be printed as raw bytes.
void PrintTo(const check_case& c, std::ostream* out) { *out << c.label; }

// Joins the rubbish-filled occurrence to a row of the table, so each row is formed over an old
// message of 150 characters.
class CheckMessage : public MessageForming, public ::testing::WithParamInterface<check_case> {};

TEST_P(CheckMessage, FormsFileLineText) {
    const check_case& c = GetParam();
    // c.text goes on as it is, null included, since null and empty text give different messages.
    failures::set_exception_c_msg(x, &failures::CONSTRAINT_ERROR, c.file.c_str(), c.line, c.text);
    EXPECT_EQ(x.id, &failures::CONSTRAINT_ERROR);
    EXPECT_EQ(x.message(), c.expected);
    // Holds the length field itself to the limit, apart from the text that message() makes of it.
    EXPECT_LE(x.msg_length, failures::max_message_length);
}

// 18 characters long, so with its blank it needs 19 places; the edge rows leave it fewer and show
// how much of it is kept.
const char* const range = "range check failed";

// The rows follow from a limit of 200 characters and three steps. The name is cut at 200. The
// colon and digits are added only if they fit whole: 197 + 3 = 200 fits, 198 + 3 = 201 does not.
// The blank and text follow only if at most 198 characters are used, so that at least one
// character of text can stand after the blank: 195 + 3 = 198 leaves room for " r", while 196 + 3 =
// 199 gets nothing. A line left out does not stop the text: 190 + 11 = 201 drops the number, and
// ten places remain for " range che".
INSTANTIATE_TEST_SUITE_P(
    Edges, CheckMessage,
    ::testing::Values(
        check_case{"dialogue_line_38", "use_seq_search", 38, range,
                   "use_seq_search:38 range check failed"},
        // The cutting edges: 195, 196 and 200 characters of source name.
        check_case{"name_195_one_char", marked_text(195), 38, range,
                   marked_text(195) + ":38 r"},
        check_case{"name_196_no_blank", marked_text(196), 38, range,
                   marked_text(196) + ":38"},
        check_case{"name_200_alone", marked_text(200), 38, range, marked_text(200)},
        // Around them: the line goes in whole or not at all; the check text
        // only when the message holds at most 198 characters.
        check_case{"name_197_fills_200", marked_text(197), 38, range,
                   marked_text(197) + ":38"},
        check_case{"name_198_text_cut", marked_text(198), 38, range,
                   marked_text(198) + " r"},
        check_case{"name_199_no_more", marked_text(199), 38, range, marked_text(199)},
        check_case{"name_250_cut_at_200", marked_text(250), 38, range, marked_text(200)},
        check_case{"name_198_line_fits", marked_text(198), 5, range, marked_text(198) + ":5"},
        check_case{"ten_digit_line_gone", marked_text(190), 2147483647, range,
                   marked_text(190) + " range che"},
        check_case{"ten_digit_line_fits", marked_text(189), 2147483647, range,
                   marked_text(189) + ":2147483647"},
        check_case{"largest_line", "use_seq_search", 2147483647, range,
                   "use_seq_search:2147483647 range check failed"},
        check_case{"line_10_keeps_zero", "f", 10, range, "f:10 range check failed"},
        // Line 0 and a negative line: no colon and no number.
        check_case{"line_0", "use_seq_search", 0, range, "use_seq_search range check failed"},
        check_case{"negative_line", "use_seq_search", -38, range,
                   "use_seq_search range check failed"},
        check_case{"most_negative_line", "use_seq_search", INT32_MIN, range,
                   "use_seq_search range check failed"},
        // Absent check text: nothing after the line, not even the blank.
        check_case{"no_text", "use_seq_search", 38, nullptr, "use_seq_search:38"},
        // A present but empty check text still brings its blank.
        check_case{"empty_text", "use_seq_search", 38, "", "use_seq_search:38 "},
        check_case{"empty_name", "", 38, range, ":38 range check failed"},
        // The processor-fault form: line 0, no check text, the text alone.
        check_case{"fault_text_alone", "EXCEPTION_ACCESS_VIOLATION", 0, nullptr,
                   "EXCEPTION_ACCESS_VIOLATION"}),
    [](const ::testing::TestParamInfo<check_case>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Explicit messages.

TEST_F(MessageForming, MessageOf250CharactersKeepsItsFirst200) {
    // Kept in a variable so that the expected text can be taken from the very characters passed
    // in.
    const std::string message = marked_text(250);
    failures::set_exception_msg(x, &failures::DATA_ERROR, message);
    EXPECT_EQ(x.id, &failures::DATA_ERROR);
    // The length is checked beside the text because it must count the characters kept, 200, and
    // not the 250 given.
    EXPECT_EQ(x.msg_length, 200);
    EXPECT_EQ(x.message(), message.substr(0, 200));
}

// 200 is the longest message kept whole and 201 the shortest one cut, so a limit that is off by
// one fails here.
TEST_F(MessageForming, MessagesOf200And201Characters) {
    failures::set_exception_msg(x, &failures::DATA_ERROR, marked_text(200));
    EXPECT_EQ(x.message(), marked_text(200));
    failures::set_exception_msg(x, &failures::DATA_ERROR, marked_text(201));
    EXPECT_EQ(x.message(), marked_text(200));
}

TEST_F(MessageForming, EmptyMessageMeansNoMessage) {
    failures::set_exception_msg(x, &failures::PROGRAM_ERROR, "");
    // Length 0 is what stands for no message; the 150 old characters do not have to be wiped,
    // since the length says how many count.
    EXPECT_EQ(x.msg_length, 0);
    EXPECT_EQ(x.id, &failures::PROGRAM_ERROR);

    // A default view has no characters at all (its data is null).
    SetUp();
    // The occurrence was filled with rubbish again just before, otherwise the 0 left by the first
    // fill would satisfy the check. With null data the fill has to go by the size alone.
    failures::set_exception_msg(x, &failures::PROGRAM_ERROR, std::string_view{});
    EXPECT_EQ(x.msg_length, 0);
}

TEST_F(MessageForming, MessageCarriesItsOwnLength) {
    // A message passed to raise_exception is not NUL-ended: a NUL inside it
    // is a character like any other.
    const std::string_view message("a\0b", 3);
    // The view was built with an explicit size of 3; built from the literal alone it would stop at
    // the NUL and hold only "a". The comparison also goes by size, so a fill that copied up to the
    // NUL would fail.
    failures::set_exception_msg(x, &failures::DATA_ERROR, message);
    EXPECT_EQ(x.message(), message);
}

// Messages that already name a place pass through unchanged: the colons and digits in them are
// plain characters, and set_exception_msg adds no place of its own.
TEST_F(MessageForming, PlaceMessagesOfTheTextLayers) {
    failures::set_exception_msg(x, &failures::END_ERROR, "a-textio:409");
    EXPECT_EQ(x.message(), "a-textio:409");
    failures::set_exception_msg(x, &failures::DATA_ERROR,
                                "a-tiinio:89 instantiated at a-inteio:18");
    EXPECT_EQ(x.message(), "a-tiinio:89 instantiated at a-inteio:18");
}

// Here source and destination are the same memory, because message() gives a view of the
// occurrence's own characters. The fill must not clear or overwrite them before it has read them.
TEST_F(MessageForming, MessageTakenFromTheOccurrenceItself) {
    // Filled again with the message the occurrence already holds.
    failures::set_exception_msg(x, &failures::DATA_ERROR, "a-textio:409");
    failures::set_exception_msg(x, &failures::END_ERROR, x.message());
    EXPECT_EQ(x.id, &failures::END_ERROR);
    EXPECT_EQ(x.message(), "a-textio:409");
}

// ---------------------------------------------------------------------------
// save_occurrence.

// An occurrence filled by hand, past the message forming.
exception_occurrence holding(failures::exception_data& kind, std::string_view message) {
    // The length and characters are set directly, without cutting, so the caller must pass no more
    // than msg can hold; the longest message used here has 200 characters. The fields of the place
    // keep their defaults.
    exception_occurrence occurrence;
    occurrence.id = &kind;
    occurrence.msg_length = static_cast<std::int32_t>(message.size());
    message.copy(occurrence.msg, message.size());
    return occurrence;
}

TEST(SaveOccurrence, CopiesKindAndMessage) {
    const exception_occurrence source = holding(failures::DATA_ERROR, "hello");
    // The target starts with a longer message than the source, 200 characters against 5, so a copy
    // that left the old length would show the tail of the old text after "hello".
    exception_occurrence target = holding(failures::END_ERROR, marked_text(200));
    failures::save_occurrence(target, source);
    EXPECT_EQ(target.id, &failures::DATA_ERROR);
    EXPECT_EQ(target.message(), "hello");
    // name() is read from the copied kind and gives the full registered name, not the short C++
    // one.
    EXPECT_EQ(target.name(), "RUNTIME.IO_EXCEPTIONS.DATA_ERROR");
}

// Source and target are one object, so a save that first cleared its target would lose the kind
// and the message.
TEST(SaveOccurrence, OntoItself) {
    exception_occurrence occurrence = holding(failures::END_ERROR, "a-textio:409");
    failures::save_occurrence(occurrence, occurrence);
    EXPECT_EQ(occurrence.id, &failures::END_ERROR);
    EXPECT_EQ(occurrence.message(), "a-textio:409");
}

// ---------------------------------------------------------------------------
// The raising entry points: the kind and message of the record that the
// handler takes.

TEST(RaiseEntryPoints, CheckEntryPointsCarryTheirCheckText) {
    // raised runs the callable and gives back what was raised in a form that compares with
    // failure(kind, message). The bare name failure is that test helper; the type that handlers
    // catch is failures::failure.
    EXPECT_EQ(raised([] { failures::rcheck_12("use_seq_search", 38); }),
              failure(failures::CONSTRAINT_ERROR, "use_seq_search:38 range check failed"));
    // The number in the entry point's name picks the check text: 12 gives the range text, 05 the
    // index text and 04 "explicit raise". The caller passes only the name and line.
    EXPECT_EQ(raised([] { failures::rcheck_05("use_seq_search", 46); }),
              failure(failures::CONSTRAINT_ERROR, "use_seq_search:46 index check failed"));
    EXPECT_EQ(raised([] { failures::rcheck_04("a-tiinio", 120); }),
              failure(failures::CONSTRAINT_ERROR, "a-tiinio:120 explicit raise"));
    // Here the caller brings the text as well, and the kind is fixed by the function. The next
    // call takes the kind as an argument too, yet both form the same name, line and text.
    EXPECT_EQ(raised([] {
                  failures::raise_constraint_error_msg("sequential_search", 13,
                                                       "range check failed");
              }),
              failure(failures::CONSTRAINT_ERROR, "sequential_search:13 range check failed"));
    EXPECT_EQ(raised([] {
                  failures::raise_with_location_and_msg(failures::PROGRAM_ERROR, "unit", 7,
                                                        "some check");
              }),
              failure(failures::PROGRAM_ERROR, "unit:7 some check"));
}

TEST(RaiseEntryPoints, ExplicitAndFaultMessages) {
    // raise_exception takes the kind by pointer, unlike the two calls after it, which take a
    // reference; a null kind is therefore possible only here.
    EXPECT_EQ(raised([] { failures::raise_exception(&failures::END_ERROR, "a-textio:409"); }),
              failure(failures::END_ERROR, "a-textio:409"));
    // Shows that the limit of 200 characters also holds on the way through a raise, not just when
    // set_exception_msg is called directly.
    EXPECT_EQ(raised([] { failures::raise_failure(failures::DATA_ERROR, marked_text(250)); }),
              failure(failures::DATA_ERROR, marked_text(200)));
    EXPECT_EQ(raised([] {
                  failures::raise_from_signal_handler(
                      failures::STORAGE_ERROR, "stack overflow (or erroneous memory access)");
              }),
              failure(failures::STORAGE_ERROR, "stack overflow (or erroneous memory access)"));
}

// ---------------------------------------------------------------------------
// What and where: the reason and the place beside the message.

failures::what_and_where in_file(std::string_view name, std::int32_t line, std::int32_t col,
                                 std::string_view reason) {
    // position is not set, so tests that need one assign it afterwards. A place made here reaches
    // the handler with position 0.
    failures::what_and_where about;
    about.file_name = name;
    about.line = line;
    about.col = col;
    about.reason = reason;
    return about;
}

// Both message fills drop the old reason and place, so one failure cannot carry the place of an
// earlier one. It follows that code which prepares an occurrence must set the message first and
// the place second.
TEST_F(MessageForming, NewMessageClearsWhatAndWhere) {
    failures::set_what_and_where(x, in_file("data.txt", 3, 5, "unexpected 'x'"));
    failures::set_exception_msg(x, &failures::END_ERROR, "a-textio:409");
    EXPECT_EQ(x.file_name(), "");
    EXPECT_EQ(x.reason(), "");
    // One sum checks three fields: a line of 3 and a column of 5 left behind would give 8.
    EXPECT_EQ(x.line + x.col + x.position, 0);
    failures::set_what_and_where(x, in_file("data.txt", 3, 5, "unexpected 'x'"));
    // The place is set again before this call, because the first fill has already cleared it and
    // the check would otherwise prove nothing about the second function.
    failures::set_exception_c_msg(x, &failures::CONSTRAINT_ERROR, "unit", 1, nullptr);
    EXPECT_EQ(x.file_name(), "");
    EXPECT_EQ(x.reason(), "");
    EXPECT_EQ(x.line + x.col + x.position, 0);
}

// A name of up to 255 characters is kept whole; a longer one keeps its
// first 126 and last 126 characters, "..." between them. A reason is cut at
// its end.
TEST_F(MessageForming, LongNamesAreCutInTheMiddle) {
    // One row gives how many characters of long_name are passed and what must be kept of them. The
    // rows rely on marked_text giving the same leading characters for each length.
    struct row {
        std::size_t name_length;
        std::string kept;
    };
    const std::string long_name = marked_text(1000);
    // The cut form has 126 + 3 + 126 = 255 characters, just the limit. For 256 characters the tail
    // begins at 256 - 126 = 130, so 4 characters give way to the 3 dots; for 1000 it begins at
    // 874.
    const row rows[] = {
        {0, ""},
        {255, marked_text(255)},
        {256, marked_text(126) + "..." + marked_text(256).substr(130)},
        {1000, marked_text(126) + "..." + long_name.substr(1000 - 126)},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.name_length);
        // The same occurrence is refilled for each row, so the lengths of the row before must be
        // replaced. The reason has 300 characters each time and is cut independently of the name.
        failures::set_what_and_where(x, in_file(std::string_view(long_name).substr(0, each.name_length),
                                                1, 1, marked_text(300)));
        EXPECT_EQ(x.file_name(), each.kept);
        EXPECT_LE(x.file_name().size(), 255u);
        EXPECT_EQ(x.reason(), marked_text(failures::max_reason_length));
    }
}

TEST(SaveOccurrence, CopiesWhatAndWhere) {
    exception_occurrence source = holding(failures::DATA_ERROR, "a-tiinio:69");
    failures::set_what_and_where(source, in_file("data.txt", 3, 5, "unexpected 'x'"));
    // Set by hand because in_file leaves it out. It differs from the line and the column, so a
    // mix-up of the three fields would be seen.
    source.position = 7;
    exception_occurrence target = holding(failures::END_ERROR, "a-textio:409");
    failures::save_occurrence(target, source);
    EXPECT_EQ(target.file_name(), "data.txt");
    EXPECT_EQ(target.reason(), "unexpected 'x'");
    EXPECT_EQ(target.line, 3);
    EXPECT_EQ(target.col, 5);
    EXPECT_EQ(target.position, 7);
}

TEST(RaiseEntryPoints, WhatAndWhereReachTheHandler) {
    try {
        // This form of raise_failure takes the place as a third argument, and the handler reads it
        // through the common base, without naming the kind.
        failures::raise_failure(failures::DATA_ERROR, "a-tiinio:69",
                                in_file("data.txt", 3, 5, "unexpected 'x'"));
    } catch (const failures::failure& taken) {
        EXPECT_EQ(taken.message(), "a-tiinio:69");
        EXPECT_EQ(taken.file_name(), "data.txt");
        EXPECT_EQ(taken.line(), 3);
        EXPECT_EQ(taken.col(), 5);
        EXPECT_EQ(taken.position(), 0);
        EXPECT_EQ(taken.reason(), "unexpected 'x'");
    }
    try {
        // Raised after a failure that had a place, so a record reused between raises would show
        // the old file name or numbers here.
        failures::raise_failure(failures::DATA_ERROR, "no place");
    } catch (const failures::failure& taken) {
        EXPECT_EQ(taken.file_name(), "");
        EXPECT_EQ(taken.reason(), "");
        EXPECT_EQ(taken.line() + taken.col() + taken.position(), 0);
    }
}

// ---------------------------------------------------------------------------
// A failure as a std::exception: what() in plain words.

static_assert(std::is_convertible_v<const failures::failure_of<failures::DATA_ERROR>&,
                                    const std::exception&>);
// The conversion holds only for an accessible and unambiguous base, which is also what a handler
// of std::exception needs in order to take the object.
static_assert(std::is_convertible_v<const failures::any_other_failure&, const std::exception&>);
// Keeps ABORT_SIGNAL out of general handlers of std::exception; only a handler that names it, its
// base or everything takes it.
static_assert(!std::is_convertible_v<const failures::failure_of<failures::ABORT_SIGNAL>&,
                                     const std::exception&>);
// The common base is no std::exception itself. If it were, ABORT_SIGNAL would become one through
// it, and the other kinds could get that base twice.
static_assert(!std::is_convertible_v<const failures::failure&, const std::exception&>);

// The what() of the failure `raise` raises, as a handler of std::exception
// takes it; "(not taken)" when no such handler takes it.
std::string what_of(const std::function<void()>& raise) {
    // The inner handler must see the failure first. One that is no std::exception passes it by and
    // ends in the outer handler, which leads to "(not taken)". The same text comes back if nothing
    // is raised.
    try {
        try {
            raise();
        } catch (const std::exception& taken) {
            // Copied into the returned string while the exception still lives, since the pointer
            // from what() need not outlast it.
            return taken.what();
        }
    } catch (const failures::failure&) {
    }
    return "(not taken)";
}

// The rows show an order of choice: the reason with its place if there is a reason, else the
// message, else the kind's name. The place itself is a line and column of a file, a position in a
// string, or a file name alone.
TEST(PlainWords, WhatIsTheReasonAndItsPlaceOrTheMessage) {
    failures::what_and_where in_a_string;
    in_a_string.position = 4;
    in_a_string.reason = "unexpected 'x'";
    failures::what_and_where file_with_no_line;
    file_with_no_line.file_name = "*stdout";
    file_with_no_line.reason = "file not open";
    failures::what_and_where reason_alone;
    reason_alone.reason = "number out of range";
    // The longest: a reason of 100 characters, a name of 255, the largest
    // line and column.
    const std::string long_reason(100, 'r');
    const std::string long_name(255, 'n');
    // The expected text for this one has 100 + 10 + 10 + 9 + 10 + 5 + 255 + 1 = 400 characters, so
    // the room for what() must be at least 401 bytes with the ending NUL.
    const auto longest =
        in_file(long_name, 2147483647, 2147483647, long_reason);
    struct row {
        // Traced on failure, since the rows share one test.
        const char* shows;
        std::function<void()> raise;
        std::string what;
    };
    const row rows[] = {
        {"a file, its line and column",
         [] {
             failures::raise_failure(failures::DATA_ERROR, "a-tiinio:69",
                                     in_file("data.txt", 7, 1, "unexpected 'x'"));
         },
         "unexpected 'x', at line 7, column 1 of \"data.txt\""},
        {"a string", [&] { failures::raise_failure(failures::DATA_ERROR, "m", in_a_string); },
         "unexpected 'x', at position 4 of the string"},
        {"a file with no line",
         [&] { failures::raise_failure(failures::STATUS_ERROR, "m", file_with_no_line); },
         "file not open, file \"*stdout\""},
        {"a reason with no place",
         [&] { failures::raise_failure(failures::DATA_ERROR, "m", reason_alone); },
         "number out of range"},
        {"the longest", [&] { failures::raise_failure(failures::DATA_ERROR, "m", longest); },
         long_reason + ", at line 2147483647, column 2147483647 of \"" + long_name + "\""},
        {"an occurrence prepared by a layer",
         [] {
             // Fills an occurrence in place and raises from it. The message comes before the
             // place, because set_exception_msg clears the place. The kind named in the raise is
             // the one already stored in the occurrence.
             exception_occurrence& prepared = failures::detail::scratch_occurrence();
             failures::set_exception_msg(prepared, &failures::END_ERROR, "a-textio:409");
             failures::set_what_and_where(prepared, in_file("notes.txt", 3, 2, "end of input"));
             failures::raise<failures::END_ERROR>(prepared);
         },
         "end of input, at line 3, column 2 of \"notes.txt\""},
        {"no reason: the message", [] { failures::raise<failures::DATA_ERROR>("no digits"); },
         "no digits"},
        {"a check", [] { failures::rcheck_12("use_seq_search", 38); },
         "use_seq_search:38 range check failed"},
        {"a message of 250 characters", [] {
             // what() shows the message as stored, so the cut to 200 characters is seen here as
             // well.
             failures::raise_failure(failures::USE_ERROR, std::string(250, 'm'));
         },
         std::string(200, 'm')},
        {"neither: the kind's name", [] { failures::raise_failure(failures::PROGRAM_ERROR, ""); },
         "PROGRAM_ERROR"},
        {"ABORT_SIGNAL is no std::exception",
         [] { failures::raise_failure(failures::ABORT_SIGNAL, "m"); }, "(not taken)"},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.shows);
        EXPECT_EQ(what_of(each.raise), each.what);
    }
}

TEST(PlainWords, TwoThreadsReadOneFailureFromAnExceptionPtr) {
    // Formed at the raise: both threads read the same text, and neither
    // writes (the thread sanitizer's build would see a write).
    std::exception_ptr kept;
    try {
        failures::raise_failure(failures::DATA_ERROR, "m", in_file("data.txt", 2, 3, "unexpected 'x'"));
    } catch (const failures::failure&) {
        // std::current_exception gives the failure only while a handler is active; the pointer
        // then keeps the object alive after the handler ends.
        kept = std::current_exception();
    }
    std::string seen[2];
    // Each thread rethrows from the shared pointer and writes only to its own string, so the
    // failure is the one thing they have in common.
    const auto read = [&kept](std::string& what) {
        what = what_of([&kept] { std::rethrow_exception(kept); });
    };
    // std::thread copies its arguments, so std::ref is needed to let the lambda write to seen.
    std::thread first(read, std::ref(seen[0]));
    std::thread second(read, std::ref(seen[1]));
    // Both joins come before the strings are read and before the locals used by the threads are
    // destroyed.
    first.join();
    second.join();
    for (const std::string& what : seen)
        EXPECT_EQ(what, "unexpected 'x', at line 2, column 3 of \"data.txt\"");
}

// The flag separates a call that returned from one that left by an exception; the catch-all turns
// the latter into a plain test failure.
TEST(RaiseEntryPoints, NullKindRaisesNothingAndReturns) {
    bool returned = false;
    try {
        failures::raise_exception(nullptr, "never seen");
        returned = true;
    } catch (...) {
        ADD_FAILURE() << "raise_exception with a null kind raised";
    }
    EXPECT_TRUE(returned);
}

}  // namespace
