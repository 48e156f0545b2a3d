// Message forming, save_occurrence, and the
// raising entry points as far as the message they leave in the current
// occurrence.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"

namespace {

using failures::current_occurrence;
using failures::exception_occurrence;

// A source name of `length` characters that shows where each one stands:
// "abcdefghij" repeated, so a cut at the wrong place shows in the output.
std::string name_of_length(std::size_t length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
        name.push_back(static_cast<char>('a' + i % 10));
    return name;
}

class MessageForming : public ::testing::Test {
protected:
    void SetUp() override { current_occurrence = exception_occurrence{}; }

    // Fills the current occurrence with rubbish that every fill must reset.
    static void dirty_occurrence() {
        current_occurrence.id = &failures::TASKING_ERROR;
        current_occurrence.msg_length = 150;
        current_occurrence.exception_raised = true;
        current_occurrence.cleanup_flag = true;
        current_occurrence.pid = 9;
        current_occurrence.num_tracebacks = 3;
    }

    static void expect_fresh_fields(failures::exception_id kind) {
        EXPECT_EQ(current_occurrence.id, kind);
        EXPECT_FALSE(current_occurrence.exception_raised);
        EXPECT_FALSE(current_occurrence.cleanup_flag);
        EXPECT_EQ(current_occurrence.pid, failures::local_partition_id);
        EXPECT_EQ(current_occurrence.num_tracebacks, 0);
    }
};

// ---------------------------------------------------------------------------
// Check messages.

struct check_case {
    const char* label;
    std::string file;
    std::int32_t line;
    const char* text;  // null: no check text
    std::string expected;
};

void PrintTo(const check_case& c, std::ostream* out) { *out << c.label; }

class CheckMessage : public MessageForming, public ::testing::WithParamInterface<check_case> {};

TEST_P(CheckMessage, FormsTheMessageOfPart31) {
    const check_case& c = GetParam();
    dirty_occurrence();
    failures::set_exception_c_msg(&failures::CONSTRAINT_ERROR, c.file.c_str(), c.line, c.text);
    EXPECT_EQ(current_occurrence.message(), c.expected);
    EXPECT_EQ(current_occurrence.msg_length, static_cast<std::int32_t>(c.expected.size()));
    EXPECT_LE(current_occurrence.msg_length, failures::max_message_length);
    expect_fresh_fields(&failures::CONSTRAINT_ERROR);
}

const char* const range = "range check failed";

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CheckMessage,
    ::testing::Values(
        check_case{"dialogue_line_38", "use_seq_search", 38, range,
                   "use_seq_search:38 range check failed"},
        // The cutting edges: 195, 196 and 200 characters of source name.
        check_case{"name_195_blank_and_one_character", name_of_length(195), 38, range,
                   name_of_length(195) + ":38 r"},
        check_case{"name_196_line_but_no_blank", name_of_length(196), 38, range,
                   name_of_length(196) + ":38"},
        check_case{"name_200_alone", name_of_length(200), 38, range, name_of_length(200)},
        // Around them: the line goes in whole or not at all; the check text
        // only when the message holds at most 198 characters.
        check_case{"name_197_line_fills_200", name_of_length(197), 38, range,
                   name_of_length(197) + ":38"},
        check_case{"name_198_line_dropped_text_cut", name_of_length(198), 38, range,
                   name_of_length(198) + " r"},
        check_case{"name_199_nothing_more", name_of_length(199), 38, range, name_of_length(199)},
        check_case{"name_250_cut_at_200", name_of_length(250), 38, range, name_of_length(200)},
        check_case{"name_198_short_line_fits", name_of_length(198), 5, range,
                   name_of_length(198) + ":5"},
        check_case{"ten_digit_line_dropped_whole", name_of_length(190), 2147483647, range,
                   name_of_length(190) + " range che"},
        check_case{"ten_digit_line_fits", name_of_length(189), 2147483647, range,
                   name_of_length(189) + ":2147483647"},
        check_case{"largest_line", "use_seq_search", 2147483647, range,
                   "use_seq_search:2147483647 range check failed"},
        check_case{"line_10_has_its_zero", "f", 10, range, "f:10 range check failed"},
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
    const std::string message = name_of_length(250);
    dirty_occurrence();
    failures::set_exception_msg(&failures::DATA_ERROR, message);
    EXPECT_EQ(current_occurrence.msg_length, 200);
    EXPECT_EQ(current_occurrence.message(), message.substr(0, 200));
    expect_fresh_fields(&failures::DATA_ERROR);
}

TEST_F(MessageForming, MessagesOf200And201Characters) {
    failures::set_exception_msg(&failures::DATA_ERROR, name_of_length(200));
    EXPECT_EQ(current_occurrence.message(), name_of_length(200));
    failures::set_exception_msg(&failures::DATA_ERROR, name_of_length(201));
    EXPECT_EQ(current_occurrence.message(), name_of_length(200));
}

TEST_F(MessageForming, EmptyMessageMeansNoMessage) {
    dirty_occurrence();
    failures::set_exception_msg(&failures::PROGRAM_ERROR, "");
    EXPECT_EQ(current_occurrence.msg_length, 0);
    expect_fresh_fields(&failures::PROGRAM_ERROR);

    // A default view has no characters at all (its data is null).
    dirty_occurrence();
    failures::set_exception_msg(&failures::PROGRAM_ERROR, std::string_view{});
    EXPECT_EQ(current_occurrence.msg_length, 0);
    expect_fresh_fields(&failures::PROGRAM_ERROR);
}

TEST_F(MessageForming, MessageCarriesItsOwnLength) {
    // A message passed to raise_exception is not NUL-ended: a NUL inside it
    // is a character like any other.
    const std::string_view message("a\0b", 3);
    failures::set_exception_msg(&failures::DATA_ERROR, message);
    EXPECT_EQ(current_occurrence.message(), message);
}

TEST_F(MessageForming, PlaceMessagesOfTheTextLayers) {
    failures::set_exception_msg(&failures::END_ERROR, "a-textio:409");
    EXPECT_EQ(current_occurrence.message(), "a-textio:409");
    failures::set_exception_msg(&failures::DATA_ERROR, "a-tiinio:89 instantiated at a-inteio:18");
    EXPECT_EQ(current_occurrence.message(), "a-tiinio:89 instantiated at a-inteio:18");
}

TEST_F(MessageForming, MessageTakenFromTheCurrentOccurrenceItself) {
    // Raising again with the message the current occurrence already holds.
    failures::set_exception_msg(&failures::DATA_ERROR, "a-textio:409");
    failures::set_exception_msg(&failures::END_ERROR, current_occurrence.message());
    EXPECT_EQ(current_occurrence.id, &failures::END_ERROR);
    EXPECT_EQ(current_occurrence.message(), "a-textio:409");
}

// ---------------------------------------------------------------------------
// save_occurrence.

TEST(SaveOccurrence, CopiesTheListedFieldsAndLeavesPrivateDataAlone) {
    exception_occurrence source;
    source.id = &failures::DATA_ERROR;
    source.msg_length = 5;
    std::string_view("hello").copy(source.msg, 5);
    source.cleanup_flag = true;
    source.pid = 4;
    source.num_tracebacks = 3;
    int marks[3];
    for (int i = 0; i < 3; ++i)
        source.tracebacks[i] = &marks[i];
    auto* source_record = reinterpret_cast<failures::failure*>(&marks[0]);
    source.private_data = source_record;

    exception_occurrence target;
    auto* target_record = reinterpret_cast<failures::failure*>(&marks[1]);
    target.private_data = target_record;
    target.exception_raised = true;

    failures::save_occurrence(target, source);
    EXPECT_EQ(target.id, &failures::DATA_ERROR);
    EXPECT_EQ(target.message(), "hello");
    EXPECT_TRUE(target.cleanup_flag);
    EXPECT_EQ(target.pid, 4);
    ASSERT_EQ(target.num_tracebacks, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.tracebacks[i], &marks[i]);
    EXPECT_EQ(target.private_data, target_record);
    // exception_raised is not among the copied fields.
    EXPECT_TRUE(target.exception_raised);
}

TEST(SaveOccurrence, OntoItself) {
    exception_occurrence occurrence;
    occurrence.id = &failures::END_ERROR;
    occurrence.msg_length = 12;
    std::string_view("a-textio:409").copy(occurrence.msg, 12);
    failures::save_occurrence(occurrence, occurrence);
    EXPECT_EQ(occurrence.id, &failures::END_ERROR);
    EXPECT_EQ(occurrence.message(), "a-textio:409");
}

// ---------------------------------------------------------------------------
// The raising entry points: the message each leaves in the occurrence that
// the handler reads.

template <class Raise>
std::string message_of_raise(failures::exception_id expected_kind, Raise&& raise) {
    try {
        raise();
    } catch (failures::any_other_failure& taken) {
        const failures::handler_body body(taken);
        EXPECT_EQ(taken.id, expected_kind);
        EXPECT_EQ(current_occurrence.id, expected_kind);
        EXPECT_EQ(current_occurrence.private_data, &taken);
        return std::string(current_occurrence.message());
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}

TEST(RaiseEntryPoints, CheckEntryPointsCarryTheirCheckText) {
    EXPECT_EQ(message_of_raise(&failures::CONSTRAINT_ERROR,
                               [] { failures::rcheck_12("use_seq_search", 38); }),
              "use_seq_search:38 range check failed");
    EXPECT_EQ(message_of_raise(&failures::CONSTRAINT_ERROR,
                               [] { failures::rcheck_05("use_seq_search", 46); }),
              "use_seq_search:46 index check failed");
    EXPECT_EQ(message_of_raise(&failures::CONSTRAINT_ERROR,
                               [] { failures::rcheck_04("a-tiinio", 120); }),
              "a-tiinio:120 explicit raise");
    EXPECT_EQ(message_of_raise(&failures::CONSTRAINT_ERROR,
                               [] {
                                   failures::raise_constraint_error_msg("sequential_search", 13,
                                                                        "range check failed");
                               }),
              "sequential_search:13 range check failed");
    EXPECT_EQ(message_of_raise(&failures::PROGRAM_ERROR,
                               [] {
                                   failures::raise_with_location_and_msg(
                                       &failures::PROGRAM_ERROR, "unit", 7, "some check");
                               }),
              "unit:7 some check");
}

TEST(RaiseEntryPoints, ExplicitAndFaultMessages) {
    EXPECT_EQ(message_of_raise(&failures::END_ERROR,
                               [] { failures::raise_exception(&failures::END_ERROR, "a-textio:409"); }),
              "a-textio:409");
    EXPECT_EQ(message_of_raise(&failures::DATA_ERROR,
                               [] { failures::raise_failure(failures::DATA_ERROR, name_of_length(250)); }),
              name_of_length(200));
    EXPECT_EQ(message_of_raise(&failures::STORAGE_ERROR,
                               [] {
                                   failures::raise_from_signal_handler(
                                       &failures::STORAGE_ERROR,
                                       "stack overflow (or erroneous memory access)");
                               }),
              "stack overflow (or erroneous memory access)");
}

TEST(RaiseEntryPoints, NullKindRaisesNothingAndReturns) {
    current_occurrence = exception_occurrence{};
    failures::set_exception_msg(&failures::DATA_ERROR, "before");
    bool returned = false;
    try {
        failures::raise_exception(nullptr, "never seen");
        returned = true;
    } catch (...) {
        ADD_FAILURE() << "raise_exception with a null kind raised";
    }
    EXPECT_TRUE(returned);
    // The current occurrence is left as it was.
    EXPECT_EQ(current_occurrence.id, &failures::DATA_ERROR);
    EXPECT_EQ(current_occurrence.message(), "before");
}

}  // namespace
