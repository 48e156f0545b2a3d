// The text files' failure messages, each named once here and used by name
// at every place that raises it. The short place tags ("a-textio:1052") are
// what reports and callers have always seen for these failures, kept byte
// for byte ("s-fileio" for the file-independent layer's, "a-textio" for the
// text layer's); the line operations say what happened in words.
#pragma once

#include <string_view>

#include "failures/exception_data.hpp"

namespace text_io::messages {

// Raises `kind` with a message in plain words that names the file: `what`,
// then the file's name in double quotes (or "the file" for a record that
// has no name, over a stream of the caller's own), then `why`, cut to the
// 200 characters a message holds. Example: raise_about_file(NAME_ERROR,
// "cannot open ", "notes.txt", ": no such file or directory") raises
// `cannot open "notes.txt": no such file or directory`.
[[noreturn]] void raise_about_file(failures::exception_data& kind, std::string_view what,
                                   std::string_view name, std::string_view why);

// The checks that open every operation.
inline constexpr std::string_view not_open = "s-fileio:163";           // close, terminate_line
inline constexpr std::string_view read_not_open = "s-fileio:174";      // any read
inline constexpr std::string_view read_wrong_mode = "s-fileio:176";    // a read of an output file
inline constexpr std::string_view write_not_open = "s-fileio:187";     // any write
inline constexpr std::string_view write_wrong_mode = "s-fileio:189";   // a write of an input file
inline constexpr std::string_view block_not_written = "s-fileio:1083";  // put of a string, put_line

// Reading characters. get and getc meet the end of the input and a read
// error with the character layer's messages (characters/messages.hpp).
inline constexpr std::string_view nextc_read_error = "a-textio:962";
inline constexpr std::string_view nextc_refused = "a-textio:967";
inline constexpr std::string_view ungetc_refused = "a-textio:1792";

// Writing characters and line marks.
inline constexpr std::string_view put_with_file_failed = "a-textio:1052";
inline constexpr std::string_view put_on_current_failed = "a-textio:1069";
inline constexpr std::string_view mark_not_written = "a-textio:1194";  // putc, new_line

// Raised as a failed check of the character layer's unit
// (characters::messages::checks_unit), at this line: "a-textio:901
// explicit raise".
inline constexpr int spacing_check_line = 901;  // new_line

// Looking ahead, reading a string, and reading a key at once.
inline constexpr std::string_view look_ahead_read_error = "read error in look_ahead";
inline constexpr std::string_view look_ahead_refused = "push-back refused in look_ahead";
inline constexpr std::string_view get_string_end = "end of input in get of a string";
inline constexpr std::string_view get_string_read_error = "read error in get of a string";
inline constexpr std::string_view get_immediate_end = "end of input in get_immediate";
inline constexpr std::string_view get_immediate_read_error = "read error in get_immediate";

// Opening a record.
inline constexpr std::string_view attach_to_open_file = "attach to a file that is open";

// The line operations.
inline constexpr std::string_view spacing_below_one = "spacing below 1 in skip_line";
inline constexpr std::string_view skip_line_end = "end of input in skip_line";
inline constexpr std::string_view skip_line_read_error = "read error in skip_line";
inline constexpr std::string_view get_line_end = "end of input in get_line";
inline constexpr std::string_view get_line_read_error = "read error in get_line";
inline constexpr std::string_view end_of_line_read_error = "read error in end_of_line";
inline constexpr std::string_view end_of_line_refused = "push-back refused in end_of_line";
inline constexpr std::string_view end_of_file_read_error = "read error in end_of_file";
inline constexpr std::string_view end_of_file_refused = "push-back refused in end_of_file";
inline constexpr std::string_view cannot_read_ahead = "cannot read ahead in end_of_file";

}  // namespace text_io::messages
