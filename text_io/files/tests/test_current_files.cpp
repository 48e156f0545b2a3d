// The current files and the standard files as values: set_input,
// set_output, set_error, the handle queries, and what reset and
// delete_file do to the standard files.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_data.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using test_support::current_file;
using test_support::failure;
using test_support::raised;
using text_io::file_type;

// Each test puts the current files back as they were.
class CurrentFiles : public testing::Test {
protected:
    // Given the present value, each guard changes nothing now and only puts that value back when
    // the fixture ends, whatever the test set in between.
    current_file keep_in{text_io::current_in, text_io::current_in};
    current_file keep_out{text_io::current_out, text_io::current_out};
    current_file keep_err{text_io::current_err, text_io::current_err};
};

// get and put without a file argument go to the files made current; the
// queries give them back.
TEST_F(CurrentFiles, OperationsWithoutAFileUseThem) {
    test_support::text_file input("ab\ncd");
    test_support::text_file output(text_io::OUT_FILE);
    // A file opened for appending counts as an output file, so set_error accepts it.
    test_support::text_file errors(text_io::APPEND_FILE);
    text_io::set_input(input.handle());
    text_io::set_output(output.handle());
    text_io::set_error(errors.handle());
    EXPECT_EQ(text_io::current_input(), input.handle());
    EXPECT_EQ(text_io::current_output(), output.handle());
    EXPECT_EQ(text_io::current_error(), errors.handle());

    EXPECT_EQ(text_io::get(), 'a');
    text_io::skip_line();
    EXPECT_EQ(text_io::get(), 'c');
    text_io::put("x");
    text_io::put_line("yz");
    text_io::new_line();
    EXPECT_EQ(output.contents(), "xyz\n\n");
    // One line end was passed on input, so the line is 2; put_line and new_line wrote two on
    // output, so the line there is 3.
    EXPECT_EQ(input.record.line, 2);
    EXPECT_EQ(output.record.line, 3);
}

// A current file that is closed is current no more: the operations
// without a file argument then find none.
TEST_F(CurrentFiles, ClosingACurrentFileClearsIt) {
    file_type output = nullptr;
    text_io::create(output);
    text_io::set_output(output);
    text_io::put("abc");
    // The current output is the same record as `output`, so the close must clear both pointers. A
    // current output left behind would refer to a closed file.
    text_io::close(output);
    EXPECT_EQ(text_io::current_output(), nullptr);
    // put without a file argument passes on the null current output, and the check for writing
    // refuses it as a file that is not open.
    EXPECT_EQ(raised([] { text_io::put("x"); }),
              failure(failures::STATUS_ERROR, "s-fileio:187"));
}

// A refused set_ leaves every current file as it was.
TEST_F(CurrentFiles, BadUse) {
    // Files on the test's own records have no name, and the messages call them "the file". The
    // created ones have names, which the messages quote, so both forms are covered.
    test_support::text_file input("in");
    test_support::text_file output(text_io::OUT_FILE);
    test_support::text_file appended(text_io::APPEND_FILE);
    file_type named_input = nullptr;
    text_io::create(named_input, text_io::IN_FILE);
    const std::string name(text_io::name(named_input));
    file_type named_output = nullptr;
    text_io::create(named_output, text_io::OUT_FILE);
    const std::string output_name(text_io::name(named_output));
    // A record with a name but no stream. The message can still quote "never.txt", because the
    // name is read from the record whether or not it is open.
    text_io::Text_AFCB never_opened{text_io::OUT_FILE, "never.txt"};
    text_io::set_input(named_input);
    text_io::set_output(named_output);
    // The unnamed output file becomes the current error output, which the last reset case relies
    // on.
    text_io::set_error(output.handle());

    // `kind` and `message` are both compared, so a refusal with the right words but the wrong
    // exception fails.
    struct bad_use_case {
        const char* what;
        std::function<void()> use;
        const failures::exception_data& kind;
        std::string message;
    };
    // A null or closed file is a STATUS_ERROR, and a file of the wrong direction a MODE_ERROR. The
    // reset cases are refused because the file is current: its new mode would not suit the role it
    // has.
    const bad_use_case cases[] = {
        {"set_input of null", [] { text_io::set_input(nullptr); }, failures::STATUS_ERROR,
         "cannot make the file the current input: it is not open"},
        {"set_output of null", [] { text_io::set_output(nullptr); }, failures::STATUS_ERROR,
         "cannot make the file the current output: it is not open"},
        {"set_error of null", [] { text_io::set_error(nullptr); }, failures::STATUS_ERROR,
         "cannot make the file the current error output: it is not open"},
        {"set_output of a file not open", [&] { text_io::set_output(&never_opened); },
         failures::STATUS_ERROR, "cannot make \"never.txt\" the current output: it is not open"},
        {"set_input of an output file", [&] { text_io::set_input(output.handle()); },
         failures::MODE_ERROR, "cannot make the file the current input: it is an output file"},
        {"set_input of an appended file", [&] { text_io::set_input(appended.handle()); },
         failures::MODE_ERROR, "cannot make the file the current input: it is an output file"},
        {"set_output of an input file", [&] { text_io::set_output(named_input); },
         failures::MODE_ERROR, "cannot make \"" + name + "\" the current output: it is an input file"},
        {"set_error of an input file", [&] { text_io::set_error(input.handle()); },
         failures::MODE_ERROR, "cannot make the file the current error output: it is an input file"},
        {"reset of the current input for writing", [&] { text_io::reset(named_input, text_io::OUT_FILE); },
         failures::MODE_ERROR, "cannot reset \"" + name + "\" for writing: it is the current input"},
        {"reset of the current output for reading", [&] { text_io::reset(named_output, text_io::IN_FILE); },
         failures::MODE_ERROR, "cannot reset \"" + output_name + "\" for reading: it is the current output"},
        {"reset of the current error output for reading", [&] { text_io::reset(output.handle(), text_io::IN_FILE); },
         failures::MODE_ERROR, "cannot reset the file for reading: it is the current error output"},
    };
    for (const bad_use_case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(raised(row.use), failure(row.kind, row.message));
        // Checked after each case, since all of them share one setup: a refusal that had already
        // changed a current file or a mode would also spoil the cases after it.
        EXPECT_EQ(text_io::current_input(), named_input);
        EXPECT_EQ(text_io::current_output(), named_output);
        EXPECT_EQ(text_io::current_error(), output.handle());
        EXPECT_EQ(text_io::mode(named_input), text_io::IN_FILE);
        EXPECT_EQ(text_io::mode(named_output), text_io::OUT_FILE);
    }
    // Closing these clears the current input and output, and the fixture's guards then put the
    // earlier ones back.
    text_io::close(named_input);
    text_io::close(named_output);
}

// The standard files, once started: their handles, names and modes, and
// what reset and delete_file may do to them. In a child, with standard
// input given as a pipe or a disk file.
TEST(StandardFiles, AsFilesOfTheLayer) {
    // `input_as` decides whether standard input can go back to its start, which is the one
    // difference between the two reports.
    struct standard_case {
        const char* what;
        test_support::input_kind input_as;
        std::string report;  // what the child writes on descriptor 2
    };
    const standard_case cases[] = {
        {"input from a pipe", test_support::input_kind::pipe,
         "handles: same\n"
         "names: *stdin *stdout *stderr, forms empty\n"
         "delete_file of standard output: RUNTIME.IO_EXCEPTIONS.USE_ERROR : "
         "cannot delete \"*stdout\": it was not opened by name\n"
         "reset of standard input for writing: RUNTIME.IO_EXCEPTIONS.USE_ERROR : "
         "cannot reset \"*stdin\" to another mode: it was not opened by name\n"
         "reset of standard input: RUNTIME.IO_EXCEPTIONS.USE_ERROR : "
         "cannot reset \"*stdin\": it cannot go back to its start\n"
         "then read: d\n"},  // a, b and c were read before
        {"input from a disk file", test_support::input_kind::regular_file,
         "handles: same\n"
         "names: *stdin *stdout *stderr, forms empty\n"
         "delete_file of standard output: RUNTIME.IO_EXCEPTIONS.USE_ERROR : "
         "cannot delete \"*stdout\": it was not opened by name\n"
         "reset of standard input for writing: RUNTIME.IO_EXCEPTIONS.USE_ERROR : "
         "cannot reset \"*stdin\" to another mode: it was not opened by name\n"
         "reset of standard input: no failure\n"
         "then read: a\n"},
    };
    for (const standard_case& row : cases) {
        SCOPED_TRACE(row.what);
        test_support::child_options options;
        // Two short lines, so that the three reads before the reset go past a line end.
        options.input = "ab\ncd\n";
        options.input_as = row.input_as;
        // The standard files belong to the whole process, so each case starts them in a child and
        // leaves those of the test run alone.
        const auto result = test_support::run_in_child(
            [] {
                failures::start();
                text_io::open_standard_files();
                // The child collects its findings as text and the parent compares them, because a
                // failed expectation in the child would not count in the parent.
                std::string report = "handles: ";
                report += text_io::standard_input() == text_io::standard_in &&
                                  text_io::standard_output() == text_io::standard_out &&
                                  text_io::standard_error() == text_io::standard_err &&
                                  text_io::current_input() == text_io::standard_in &&
                                  text_io::current_output() == text_io::standard_out &&
                                  text_io::current_error() == text_io::standard_err
                              ? "same\n"
                              : "differ\n";
                report += "names: " + std::string(text_io::name(text_io::standard_input())) + " " +
                          std::string(text_io::name(text_io::standard_output())) + " " +
                          std::string(text_io::name(text_io::standard_error())) + ", forms " +
                          (text_io::form(text_io::standard_output()).empty() ? "empty\n"
                                                                            : "given\n");
                // Passing a copy keeps standard_out as it is, whatever delete_file does to its
                // argument. The refusal leaves the file usable for the puts below.
                report += "delete_file of standard output: " + raised([] {
                              file_type out = text_io::standard_out;
                              text_io::delete_file(out);
                          }).text() + "\n";
                // Standard input is current: made not so, so that the mode
                // is what is refused.
                file_type own = nullptr;
                text_io::create(own, text_io::IN_FILE);
                // With standard input still current, the reset would be refused with the
                // MODE_ERROR of a current input, and the USE_ERROR wanted here would not be
                // reached.
                text_io::set_input(own);
                report += "reset of standard input for writing: " + raised([] {
                              text_io::reset(text_io::standard_in, text_io::OUT_FILE);
                          }).text() + "\n";
                // get passes over line ends, so these three take a, b and c.
                static_cast<void>(text_io::get(text_io::standard_in));
                static_cast<void>(text_io::get(text_io::standard_in));
                static_cast<void>(text_io::get(text_io::standard_in));
                // A disk file goes back to its start and the next read gives 'a'. A pipe cannot,
                // and the refused reset must lose nothing, so the next read gives 'd'.
                report += "reset of standard input: " +
                          raised([] { text_io::reset(text_io::standard_in); }).text() + "\n";
                report += std::string("then read: ") + text_io::get(text_io::standard_in) + "\n";
                // Output: the open line ended, counters back to 1, the
                // stream not moved.
                text_io::put("abc");
                // The reset ends the line "abc" but erases nothing, so the "d" put next follows on
                // a line of its own.
                text_io::reset(text_io::standard_out);
                // Adds words only when the column is wrong, so a correct run leaves the report
                // equal to the expected one.
                report += text_io::standard_out->col == 1 ? "" : "col not reset\n";
                text_io::put("d");
                // Goes straight to the descriptor, so the report does not depend on the standard
                // error file under test.
                test_support::write_all(2, report);
                // Nothing above ends the line "d"; the line end expected after it comes with the
                // end of the run.
                failures::shut_down();
                return 0;
            },
            options);
        // Standard output, the report from descriptor 2 and the exit status are compared together,
        // so stray output on either descriptor fails the case too.
        EXPECT_EQ(result, (test_support::child_result{"abc\nd\n", row.report, 0}));
    }
}

}  // namespace
