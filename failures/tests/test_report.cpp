// The termination report, formed and written through failures/src/
// unhandled.hpp with standard error captured at the platform seam, and the
// exit status. (The whole end of a run, as a program meets it, is tested
// through runtime::run in runtime/tests.)
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/end_of_run.hpp"
#include "platform/stream.hpp"
#include "test_support/child_process.hpp"
#include "test_support/marked_text.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "unhandled.hpp"

namespace {

TEST(NormalEnd, SetExitStatusTakesExactlyTheValidStatuses) {
    // The platform keeps the low 8 bits: 256 would end with 0, -1 with 255.
    struct row {
        std::int32_t status;
        bool taken;
    };
    constexpr row rows[] = {{0, true}, {255, true}, {-1, false}, {256, false},
                            {INT32_MIN, false}, {INT32_MAX, false}};
    for (const row& each : rows) {
        SCOPED_TRACE(each.status);
        failures::set_exit_status(7);
        const auto seen = test_support::raised([&] { failures::set_exit_status(each.status); });
        if (each.taken) {
            EXPECT_EQ(seen, test_support::no_failure);
            EXPECT_EQ(failures::exit_status(), each.status);
        } else {
            EXPECT_EQ(seen, test_support::failure(failures::CONSTRAINT_ERROR,
                                                  "set_exit_status: status outside 0 to 255"));
            EXPECT_EQ(failures::exit_status(), 7);
        }
    }
    failures::set_exit_status(0);
}

// ---------------------------------------------------------------------------
// The report itself, through failures/src/unhandled.hpp, with the writes to
// standard error captured at the platform seam.

std::vector<std::string> block_writes;

bool capture_write_all(runtime::platform::stream s, const void* data, std::size_t size) {
    if (s == runtime::platform::standard_error())
        block_writes.emplace_back(static_cast<const char*>(data), size);
    return true;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override { block_writes.clear(); }

    static failures::exception_occurrence occurrence(failures::exception_id kind,
                                                     std::string_view message) {
        failures::exception_occurrence x;
        failures::set_exception_msg(x, kind, message);
        return x;
    }

    test_support::installed_platform_calls platform_calls_{{.write_all = &capture_write_all}};
};

TEST_F(Report, EachReportIsOneWriteOfTheWholeReport) {
    // Several runs that share one standard error (a pipe takes up to 4096
    // bytes in one piece) then never mix their reports.
    failures::write_termination_report(occurrence(&failures::CONSTRAINT_ERROR,
                                                  "use_seq_search:38 range check failed"));
    failures::write_termination_report(occurrence(&failures::ABORT_SIGNAL, "m"));
    failures::write_termination_report(occurrence(&failures::DATA_ERROR, std::string(200, 'm')));
    EXPECT_EQ(block_writes,
              (std::vector<std::string>{
                  "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n",
                  "\nExecution terminated by abort of environment task\n",
                  "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : " + std::string(200, 'm') + "\n"}));
}

TEST_F(Report, CarriageReturnsAreLeftOutEveryOtherCharacterKept) {
    failures::write_termination_report(
        occurrence(&failures::PROGRAM_ERROR, std::string_view("a\rb\nc\0d\xff\r", 9)));
    constexpr char expected[] = "\nraised PROGRAM_ERROR : ab\nc\0d\xff\n";
    EXPECT_EQ(block_writes, (std::vector<std::string>{std::string(expected, sizeof expected - 1)}));
}

TEST_F(Report, AReportThatTheStreamRefusesIsLost) {
    // Nothing fails, and nothing is tried again.
    platform_calls_.calls().write_all = [](runtime::platform::stream, const void* data, std::size_t size) {
        block_writes.emplace_back(static_cast<const char*>(data), size);
        return false;
    };
    failures::write_termination_report(occurrence(&failures::PROGRAM_ERROR, ""));
    EXPECT_EQ(block_writes, (std::vector<std::string>{"\nraised PROGRAM_ERROR\n"}));
}

}  // namespace
