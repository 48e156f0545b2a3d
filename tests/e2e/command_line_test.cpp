// The program's command line: "--help" and "--version" as the only argument
// answer on standard output and end with status 0, without reading a byte;
// any other command line runs the dialogue exactly as none does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/child_process.hpp"

namespace {

const std::string program = USE_SEQ_SEARCH_PROGRAM;

// A whole conversation, so that a dialogue run by mistake shows in the
// output, and one that was not run leaves its input unread.
test_support::child_options with_conversation() {
    test_support::child_options options;
    options.input = "2\n5\n7\n7\n";
    return options;
}

TEST(CommandLine, VersionIsTheProjectsOwn) {
    const test_support::child_result ran = test_support::run_program(program, {"--version"},
                                                                     with_conversation());
    EXPECT_EQ(ran, (test_support::child_result{
                       "use_seq_search " USE_SEQ_SEARCH_VERSION "\n", "", 0, 0}));
}

TEST(CommandLine, HelpGivesTheUsageAndTheOptions) {
    const test_support::child_result ran =
        test_support::run_program(program, {"--help"}, with_conversation());
    EXPECT_EQ(ran.exit_status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out.rfind("Usage: use_seq_search [--help | --version]\n", 0), 0u) << ran.out;
    for (const char* option : {"\n  --help ", "\n  --version "})
        EXPECT_NE(ran.out.find(option), std::string::npos) << option << " in\n" << ran.out;
}

// Help that cannot be written is a failure like any other output's: the
// report on standard error and status 1.
TEST(CommandLine, HelpThatCannotBeWrittenEndsWithTheReport) {
    test_support::child_options options = with_conversation();
    options.out_path = "/dev/full";
    const test_support::child_result ran = test_support::run_program(program, {"--help"}, options);
    EXPECT_EQ(ran.exit_status, 1);
    EXPECT_NE(ran.err.find("DEVICE_ERROR"), std::string::npos) << ran.err;
}

TEST(CommandLine, EveryOtherCommandLineRunsTheDialogue) {
    const test_support::child_result plain = test_support::run_program(program, {},
                                                                       with_conversation());
    ASSERT_EQ(plain.exit_status, 0);
    ASSERT_NE(plain.out.find("Search value found at location  2"), std::string::npos)
        << plain.out;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help", "x"}, {"--version", "--help"}, {"--helpx"}, {"-h"}, {"help"}, {""}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_EQ(test_support::run_program(program, arguments, with_conversation()), plain);
    }
}

}  // namespace
