// End-to-end cases as data: one small text file per case, holding the
// bytes given to the program and the bytes and exit status expected back.
//
// A case file is a sequence of lines:
//
//   # a comment, anywhere: content lines are told apart by their "|"
//   input: pipe            standard input is a pipe (the default), "file"
//                          for a regular file, "closed" for no descriptor 0
//   output: captured       standard output is captured (the default), or
//                          "full" for the device that refuses every write
//   status: 0              the exit status expected (required)
//   stdin:                 a byte section header; all three are required
//   |4$                    content lines of the section above
//   stdout:
//   stderr:                a section with no content lines is empty
//
// A content line starts with "|" and ends with "$" (the line's bytes, then
// a line mark) or "&" (the line's bytes, nothing after them: the last line
// of a stream that does not end with a line mark). So trailing blanks stand
// before the "$" where they can be seen, and a missing final line mark is
// written, not guessed. Between the two, escapes give the bytes that cannot
// be seen: \\ a backslash, \t a tab, \r a carriage return, \f a form feed,
// \xHH any byte in hexadecimal, and \{N}c the character c repeated N times.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "test_support/child_process.hpp"

namespace e2e {

struct dialogue_case {
    test_support::input_kind input_as = test_support::input_kind::pipe;
    bool output_refused = false;  // standard output on a device that refuses writes
    std::string stdin_bytes;
    std::string stdout_bytes;
    std::string stderr_bytes;
    int exit_status = -1;
};

struct parse_result {
    std::optional<dialogue_case> parsed;
    std::string error;  // "line N: what is wrong" when nothing was parsed
};

// Parses the text of a case file.
parse_result parse_case(std::string_view text);

// The bytes as content lines of a case file ("|...$" or "|...&", one per
// line), so that a failing case shows its input and output in the very
// form a case file would hold them.
std::string render_bytes(std::string_view bytes);

}  // namespace e2e
