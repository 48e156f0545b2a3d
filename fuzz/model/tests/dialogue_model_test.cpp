// The dialogue model against whole runs worked out by hand from the
// dialogue's rules. Each input is split where the run stops reading: the
// first part is consumed, the second must stay unread.
#include "fuzz_model/dialogue_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/visible_bytes.hpp"

namespace fuzz_model {
namespace {

using test_support::visible;

constexpr std::string_view scan89 = "a-tiinio:89 instantiated at a-inteio:18";

struct dialogue_row {
    std::string consumed;
    std::string unread;
    failure_kind kind;
    std::string_view message;
};

TEST(dialogue_model, whole_runs) {
    const std::vector<dialogue_row> rows = {
        // The worked example: the search value 7 is the last thing read.
        {"4\n12\n-3\nx\n7\n0\n7", "\n", failure_kind::none, {}},
        {"0\n5", "\n", failure_kind::none, {}},
        {"10\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n10", "\n", failure_kind::none, {}},
        // Twelve announced: ten stored, the eleventh typed is the search
        // value, and the twelfth stays unread.
        {"12\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11", "\n12\n13\n", failure_kind::none, {}},
        {"3x\n1\n2\n3\n4", "\n", failure_kind::none, {}},
        {"3\n5 6 7\n6", "\n", failure_kind::none, {}},
        // A number out of range takes all its digits; the echoed character
        // is the first of the next line.
        {"2\n2147483648\n5\n9\n5\n5", "\n", failure_kind::none, {}},
        {"-1", "\n5\n", failure_kind::CONSTRAINT_ERROR, "use_seq_search:38 range check failed"},
        {"", "x\n", failure_kind::DATA_ERROR, scan89},
        {"2\na", "bc\n1\n", failure_kind::DATA_ERROR, scan89},
        {"2\nx\n", "y\n1\n", failure_kind::DATA_ERROR, scan89},
        {"1\n1\n", "x\n", failure_kind::DATA_ERROR, scan89},
        {"", "", failure_kind::END_ERROR, "a-textio:409"},
        {"2\n1\n", "", failure_kind::END_ERROR, "a-textio:409"},
        {"1\nx", "", failure_kind::END_ERROR, "a-textio:409"},
        {"1\nx\n\n", "", failure_kind::END_ERROR, "a-textio:409"},
    };
    for (const dialogue_row& row : rows) {
        const std::string input = row.consumed + row.unread;
        SCOPED_TRACE("standard input \"" + visible(input) + "\"");
        const dialogue_outcome got = run_dialogue(input, false);
        EXPECT_EQ(got.failure, row.kind);
        EXPECT_EQ(got.message, row.message);
        EXPECT_EQ(got.consumed, row.consumed.size());
    }
}

// Page marks before a number are passed over only on a regular file.
TEST(dialogue_model, page_marks_depend_on_the_kind_of_file) {
    const std::string input = "\f1\n7\n7\n";
    const dialogue_outcome regular = run_dialogue(input, true);
    EXPECT_EQ(regular.failure, failure_kind::none);
    EXPECT_EQ(regular.consumed, input.size() - 1);
    const dialogue_outcome pipe = run_dialogue(input, false);
    EXPECT_EQ(pipe.failure, failure_kind::DATA_ERROR);
    EXPECT_EQ(pipe.consumed, 0u);
}

}  // namespace
}  // namespace fuzz_model
