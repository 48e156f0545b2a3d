// Runs the program on end-to-end cases and compares its standard output,
// standard error and exit status with each case's file.
//
//   e2e_dialogue_cases                 every .case file of the cases folder
//   e2e_dialogue_cases <file.case>...  the cases named
//
// ctest runs it once per file, with the file named, and lists the folder
// each time it runs: adding a case is adding a file, and a case whose file
// is gone fails instead of passing with nothing run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_file.hpp"
#include "test_support/child_process.hpp"

namespace {

const std::string program = USE_SEQ_SEARCH_PROGRAM;

std::vector<std::filesystem::path> cases_in_folder() {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(E2E_CASES_DIR, error))
        if (entry.is_regular_file() && entry.path().extension() == ".case")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class dialogue_case : public testing::Test {
public:
    explicit dialogue_case(std::filesystem::path path) : path_(std::move(path)) {}

    void TestBody() override {
        std::ifstream in(path_, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << path_.string();
        std::ostringstream text;
        text << in.rdbuf();
        const e2e::parse_result parsed = e2e::parse_case(text.str());
        ASSERT_TRUE(parsed.parsed) << path_.string() << ": " << parsed.error;
        const e2e::dialogue_case& expected = *parsed.parsed;

        test_support::child_options options;
        options.input = expected.stdin_bytes;
        options.input_as = expected.input_as;
        if (expected.output_refused)
            options.out_path = "/dev/full";
        const test_support::child_result actual = test_support::run_program(program, {}, options);

        const std::string input_shown =
            path_.string() + "\nstdin:\n" + e2e::render_bytes(expected.stdin_bytes);
        ASSERT_EQ(actual.signal, 0) << input_shown;
        EXPECT_EQ(e2e::render_bytes(actual.out), e2e::render_bytes(expected.stdout_bytes))
            << "stdout differs\n" << input_shown;
        EXPECT_EQ(e2e::render_bytes(actual.err), e2e::render_bytes(expected.stderr_bytes))
            << "stderr differs\n" << input_shown;
        EXPECT_EQ(actual.exit_status, expected.exit_status) << input_shown;
    }

private:
    std::filesystem::path path_;
};

class no_cases : public testing::Test {
public:
    void TestBody() override { FAIL() << "no .case files in " << E2E_CASES_DIR; }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i)
        paths.emplace_back(argv[i]);
    if (paths.empty())
        paths = cases_in_folder();
    if (paths.empty())
        testing::RegisterTest("dialogue_case", "none", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> testing::Test* { return new no_cases; });
    for (const std::filesystem::path& path : paths)
        testing::RegisterTest("dialogue_case", path.stem().string().c_str(), nullptr,
                              path.string().c_str(), __FILE__, __LINE__,
                              [path]() -> testing::Test* { return new dialogue_case(path); });
    return RUN_ALL_TESTS();
}
