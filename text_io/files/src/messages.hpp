// The text files' failure messages, each named once here and used by name
// at every place that raises it. A short place tag ("a-textio:1052": a unit
// and a line) is what a report shows and what a caller compares for the
// failure, fixed here byte for byte ("s-fileio" for the file-independent
// layer's, "a-textio" for the text layer's); the line operations say what
// happened in words.
#pragma once

#include <string_view>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "text_io/text_afcb.hpp"

namespace text_io::messages {

// Raises `kind` with a message in plain words that names the file: `what`,
// then the file's name in double quotes (or "the file" for a record that
// has no name, over a stream of the caller's own), then `why`, cut to the
// 200 characters a message holds; a name too long for them loses its middle
// ("...") rather than the words after it. Example: raise_about_file(NAME_ERROR,
// "cannot open ", "notes.txt", ": no such file or directory") raises
// `cannot open "notes.txt": no such file or directory`.
[[noreturn]] void raise_about_file(failures::exception_data& kind, std::string_view what,
                                   std::string_view name, std::string_view why);
// The failure carries the file's name as data, and as its reason the same
// words about "the file" (failures::failure::reason(): `cannot open the
// file: no such file or directory`).
//
// The same for an open file or one that is not: its name, and, while it is
// open, its line and column as data too.
[[noreturn]] void raise_about_file(failures::exception_data& kind, std::string_view what,
                                   file_type file, std::string_view why);
// The same with `place`'s line, column and position as data, and its
// reason, when it has one, in place of `why` in the failure's reason.
[[noreturn]] void raise_about_file(failures::exception_data& kind, std::string_view what,
                                   std::string_view name, std::string_view why,
                                   failures::what_and_where place);

// The checks that open every operation.
inline constexpr std::string_view not_open = "s-fileio:163";           // close, terminate_line
inline constexpr std::string_view read_not_open = "s-fileio:174";      // any read
inline constexpr std::string_view read_wrong_mode = "s-fileio:176";    // a read of an output file
inline constexpr std::string_view write_not_open = "s-fileio:187";     // any write
inline constexpr std::string_view write_wrong_mode = "s-fileio:189";   // a write of an input file
inline constexpr std::string_view block_not_written = "s-fileio:1083";  // put of a string, put_line

// The reasons of the checks, in plain words (failures::failure::reason()).
inline constexpr std::string_view not_open_reason = "file not open";
inline constexpr std::string_view open_already_reason = "file open already";
inline constexpr std::string_view not_for_reading_reason = "file open for writing, not reading";
inline constexpr std::string_view not_for_writing_reason = "file open for reading, not writing";
// A write that the platform refused (a full disk, a pipe with no reader).
inline constexpr std::string_view write_error_reason = "could not write";
// A write to standard output whose reader has gone (a pipe closed by a
// pager or by head): no handler taking it, the run ends as a C program
// ends there, by the broken-pipe signal, with no report.
inline constexpr std::string_view reader_gone_reason = "the reader of standard output has gone";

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
inline constexpr std::string_view get_string_end = "end of input in get of a string";
inline constexpr std::string_view get_string_read_error = "read error in get of a string";
inline constexpr std::string_view get_immediate_end = "end of input in get_immediate";
inline constexpr std::string_view get_immediate_read_error = "read error in get_immediate";

// Opening a record.
inline constexpr std::string_view attach_to_open_file = "attach to a file that is open";

// Files by name and the current files: `what`, the file's name and `why`
// for raise_about_file, or the start of `why` when the reason follows it.
inline constexpr std::string_view cannot_open = "cannot open ";
inline constexpr std::string_view cannot_create = "cannot create ";
inline constexpr std::string_view cannot_create_temporary = "cannot create a temporary file in ";
inline constexpr std::string_view cannot_close = "cannot close ";
inline constexpr std::string_view cannot_delete = "cannot delete ";
inline constexpr std::string_view cannot_reset = "cannot reset ";
inline constexpr std::string_view cannot_reopen = "cannot reopen ";
inline constexpr std::string_view cannot_flush = "cannot flush ";
inline constexpr std::string_view cannot_ask_mode = "cannot ask the mode of ";
inline constexpr std::string_view cannot_ask_name = "cannot ask the name of ";
inline constexpr std::string_view cannot_ask_form = "cannot ask the form of ";
inline constexpr std::string_view cannot_make_current = "cannot make ";
inline constexpr std::string_view reason_follows = ": ";
inline constexpr std::string_view is_open_already = " is open already";
inline constexpr std::string_view is_not_open = ": it is not open";
inline constexpr std::string_view empty_name = ": the name is empty";
inline constexpr std::string_view no_stream = ": no stream was given";
inline constexpr std::string_view name_holds_nul = ": the name holds a NUL character";
inline constexpr std::string_view read_and_write = ": a text file is read or written, not both";
inline constexpr std::string_view form_refused_start = " with the form \"";
inline constexpr std::string_view form_refused_end =
    "\": a form is empty or one or both of buffering=full|line|none and line_end=lf|crlf, "
    "separated by a comma";
// The same without the form, which the message quotes: the reason stays
// whole, however long the form.
inline constexpr std::string_view form_refused_reason =
    ": a form is buffering=full|line|none, line_end=lf|crlf or both";
inline constexpr std::string_view not_by_name = ": it was not opened by name";
inline constexpr std::string_view not_by_name_other_mode = " to another mode: it was not opened by name";
inline constexpr std::string_view cannot_go_back = ": it cannot go back to its start";
inline constexpr std::string_view for_writing_current_input = " for writing: it is the current input";
inline constexpr std::string_view for_reading_current_output = " for reading: it is the current output";
inline constexpr std::string_view for_reading_current_error =
    " for reading: it is the current error output";
inline constexpr std::string_view is_an_input_file = ": it is an input file";
inline constexpr std::string_view held_by_file_lock = ": a file_lock of this thread holds it";
inline constexpr std::string_view cannot_hold = "cannot hold ";
inline constexpr std::string_view current_input_not_open = " the current input: it is not open";
inline constexpr std::string_view current_output_not_open = " the current output: it is not open";
inline constexpr std::string_view current_error_not_open =
    " the current error output: it is not open";
inline constexpr std::string_view current_input_wrong_mode = " the current input: it is an output file";
inline constexpr std::string_view current_output_wrong_mode =
    " the current output: it is an input file";
inline constexpr std::string_view current_error_wrong_mode =
    " the current error output: it is an input file";

// The line operations.
inline constexpr std::string_view spacing_below_one = "spacing below 1 in skip_line";
inline constexpr std::string_view skip_line_end = "end of input in skip_line";
inline constexpr std::string_view skip_line_read_error = "read error in skip_line";
inline constexpr std::string_view get_line_end = "end of input in get_line";
inline constexpr std::string_view get_line_read_error = "read error in get_line";
inline constexpr std::string_view read_line_read_error = "read error in read_line";
inline constexpr std::string_view lines_read_error = "read error in lines";
inline constexpr std::string_view end_of_line_read_error = "read error in end_of_line";
inline constexpr std::string_view end_of_file_read_error = "read error in end_of_file";

// The layout operations. A file that is not open, or of the wrong mode, is
// named: raise_about_file(kind, "<operation> of ", name, ", which ...").
inline constexpr std::string_view which_is_not_open = ", which is not open";
inline constexpr std::string_view which_is_an_input_file = ", which is an input file";
inline constexpr std::string_view which_is_an_output_file = ", which is an output file";
inline constexpr std::string_view col_of = "col of ";
inline constexpr std::string_view line_of = "line of ";
inline constexpr std::string_view line_in_file_of = "line_in_file of ";
inline constexpr std::string_view page_of = "page of ";
inline constexpr std::string_view line_length_of = "line_length of ";
inline constexpr std::string_view page_length_of = "page_length of ";
inline constexpr std::string_view set_line_length_of = "set_line_length of ";
inline constexpr std::string_view set_page_length_of = "set_page_length of ";
inline constexpr std::string_view new_page_of = "new_page of ";
inline constexpr std::string_view set_col_of = "set_col of ";
inline constexpr std::string_view set_line_of = "set_line of ";
inline constexpr std::string_view skip_page_of = "skip_page of ";
inline constexpr std::string_view end_of_page_of = "end_of_page of ";
inline constexpr std::string_view line_length_below_zero = "line length below 0 in set_line_length";
inline constexpr std::string_view page_length_below_zero = "page length below 0 in set_page_length";
inline constexpr std::string_view column_below_one = "column below 1 in set_col";
inline constexpr std::string_view line_below_one = "line below 1 in set_line";
inline constexpr std::string_view set_col_past_line_length = "set_col past the line length of ";
inline constexpr std::string_view set_line_past_page_length = "set_line past the page length of ";
inline constexpr std::string_view new_page_not_written = "new_page could not write to ";
inline constexpr std::string_view set_col_not_written = "set_col could not write to ";
inline constexpr std::string_view set_col_end = "end of input in set_col";
inline constexpr std::string_view set_col_read_error = "read error in set_col";
inline constexpr std::string_view set_col_refused = "push-back refused in set_col";
inline constexpr std::string_view set_line_end = "end of input in set_line";
inline constexpr std::string_view set_line_read_error = "read error in set_line";
inline constexpr std::string_view skip_page_end = "end of input in skip_page";
inline constexpr std::string_view skip_page_read_error = "read error in skip_page";
inline constexpr std::string_view end_of_page_read_error = "read error in end_of_page";

}  // namespace text_io::messages
