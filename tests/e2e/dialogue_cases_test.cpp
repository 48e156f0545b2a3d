// Runs the program once per case file in the cases folder and compares its
// standard output, standard error and exit status with the case's. Adding a
// case is adding a file: the cases are listed when the tests are listed.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_file.hpp"
#include "test_support/child_process.hpp"

namespace {

const std::filesystem::path cases_folder = E2E_CASES_DIR;
const std::string program = USE_SEQ_SEARCH_PROGRAM;

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cases_folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".case")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class dialogue_case : public testing::TestWithParam<std::string> {};

TEST_P(dialogue_case, matches_its_file) {
    const std::filesystem::path path = cases_folder / (GetParam() + ".case");
    const e2e::parse_result parsed = e2e::parse_case(read_file(path));
    ASSERT_TRUE(parsed.parsed) << path.string() << ": " << parsed.error;
    const e2e::dialogue_case& expected = *parsed.parsed;

    test_support::child_options options;
    options.input = expected.stdin_bytes;
    options.input_as = expected.input_as;
    if (expected.output_refused)
        options.out_path = "/dev/full";
    const test_support::child_result actual = test_support::run_program(program, {}, options);

    const std::string input_shown =
        path.string() + "\nstdin:\n" + e2e::render_bytes(expected.stdin_bytes);
    ASSERT_EQ(actual.signal, 0) << input_shown;
    EXPECT_EQ(e2e::render_bytes(actual.out), e2e::render_bytes(expected.stdout_bytes))
        << "stdout differs\n" << input_shown;
    EXPECT_EQ(e2e::render_bytes(actual.err), e2e::render_bytes(expected.stderr_bytes))
        << "stderr differs\n" << input_shown;
    EXPECT_EQ(actual.exit_status, expected.exit_status) << input_shown;
}

// Test names may hold only letters, digits and underscores.
std::string test_name(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(cases, dialogue_case, testing::ValuesIn(case_names()), test_name);

// The folder itself must be found; an empty list would pass silently.
TEST(dialogue_cases, folder_holds_cases) {
    EXPECT_FALSE(case_names().empty()) << "no .case files in " << cases_folder.string();
}

}  // namespace
