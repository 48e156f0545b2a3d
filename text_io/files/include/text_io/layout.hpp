// The layout of a text file: where the next character stands (page, line,
// column), the bounds of output lines and pages, moves to a column or a
// line, and the page operations (new_page on output, skip_page and
// end_of_page on input).
//
// Each operation without a file argument works on a current file: the
// output operations on current_out, the input ones (skip_page,
// end_of_page) on current_in. The queries col, line, line_in_file and
// page without a file answer for current_out, as a C programmer asking
// "where am I writing" expects; ask col(current_in) for the reading
// position.
// set_col and set_line work on both kinds of file; without a file they
// move current_out.
//
// The checks of the file name it, or say "the file" for a record with no
// name (a null handle among them): STATUS_ERROR `<operation> of "name",
// which is not open`; MODE_ERROR `<operation> of "name", which is an input
// file` for an output operation on an input file, `..., which is an output
// file` for an input operation on an output file. A counter pushed past
// 2147483647: CONSTRAINT_ERROR "a-textio overflow check failed".
#pragma once

#include "text_io/file_type.hpp"

namespace text_io {

// The column, line and page of the next character to be read or written,
// each from 1. line is the line within the page; line_in_file the line
// counted from the start of the file across its pages (for an output file,
// from the start of what it wrote): every line mark moves it on, and so
// does a page mark that ends a line, so an empty page counts its empty
// line. Reading "a\nb\n\fc\n", the "c" stands at page 2, line 1, line
// in file 3. Any open file; STATUS_ERROR `col of "name", which is not
// open` (line of, line_in_file of, page of) otherwise. A file of more than
// 2147483647 lines raises CONSTRAINT_ERROR at the line mark past that, as
// the other counters do.
count col(file_type file);
count col();
count line(file_type file);
count line();
count line_in_file(file_type file);
count line_in_file();
count page(file_type file);
count page();

// The bounds of an output file's lines and pages; 0 is unbounded, as every
// file starts. With a line length L, a character that would stand past
// column L starts a new line first: put of a character, of a string and
// put_line break what they write into lines of L (each piece one block
// write), and put of a number starts a new line when its image would not
// fit. With a page length P, the line mark that ends line P of a page is
// followed by a page mark: the next page starts, at line 1. A new bound
// takes effect from the next write; what is written stays as it is.
// A length below 0: CONSTRAINT_ERROR "line length below 0 in
// set_line_length" ("page length below 0 in set_page_length"), before the
// file is looked at. An input file: MODE_ERROR `set_line_length of "name",
// which is an input file`; not open: STATUS_ERROR. The queries check the
// file the same way.
//
// Example:
//
//     #include <string_view>
//     #include "text_io/layout.hpp"
//     #include "text_io/text_io.hpp"
//
//     // Writes a note to standard output in lines of at most 40
//     // characters and pages of 60 lines, then puts the bounds back.
//     void print_note(std::string_view note) {
//         const text_io::count width = text_io::line_length(text_io::standard_output());
//         const text_io::count height = text_io::page_length(text_io::standard_output());
//         text_io::set_line_length(text_io::standard_output(), 40);
//         text_io::set_page_length(text_io::standard_output(), 60);
//         text_io::put_line(text_io::standard_output(), note);
//         text_io::set_line_length(text_io::standard_output(), width);
//         text_io::set_page_length(text_io::standard_output(), height);
//     }
void set_line_length(file_type file, count to);
void set_line_length(count to);
void set_page_length(file_type file, count to);
void set_page_length(count to);
count line_length(file_type file);
count line_length();
count page_length(file_type file);
count page_length();

// Ends the page of an output file: a line mark ends an open line (col past
// 1), and an empty page (still at line 1) gets one empty line, then a page
// mark; the file stands at page + 1, line 1, column 1. An input file:
// MODE_ERROR; not open: STATUS_ERROR. A failed write: DEVICE_ERROR
// `new_page could not write to "name"`, the counters as before that write.
void new_page(file_type file);
void new_page();

// Moves to column `to` of the line (a column below 1: CONSTRAINT_ERROR
// "column below 1 in set_col", before the file is looked at).
// Output: at column `to` nothing is written; before it, blanks up to it;
// past it, new_line ends the line and to - 1 blanks follow. With a bounded
// line length, a column past it: LAYOUT_ERROR `set_col past the line
// length of "name"`, nothing written. A failed write of the blanks:
// DEVICE_ERROR `set_col could not write to "name"`; of the line mark, as
// new_line raises.
// Input: at column `to` nothing is read; otherwise characters are read and
// counted, and line marks (and the page marks of a disk file, each of which
// starts column 1 of a new page) passed, until
// the next character stands at column `to` of a line; it stays unread. The
// end of the input on the way: END_ERROR "end of input in set_col", what
// was passed counted (input is never set back). A read error: DEVICE_ERROR
// "read error in set_col".
//
// Example:
//
//     #include <cstdint>
//     #include <string_view>
//     #include "text_io/integer_io.hpp"
//     #include "text_io/layout.hpp"
//     #include "text_io/text_io.hpp"
//
//     // One row of a table: the name from column 1, the count from
//     // column 21, whatever the length of the name (up to 19).
//     void put_row(text_io::file_type file, std::string_view name, std::int32_t count) {
//         text_io::put(file, name);
//         text_io::set_col(file, 21);
//         text_io::integer_text_io::put(file, count);
//         text_io::new_line(file);
//     }
void set_col(file_type file, positive_count to);
void set_col(positive_count to);

// Moves to line `to` of the page (a line below 1: CONSTRAINT_ERROR "line
// below 1 in set_line", before the file is looked at).
// Output: at line `to` nothing is written; before it, line marks up to it
// (new_line); past it, new_page, then to - 1 line marks. With a bounded
// page length, a line past it: LAYOUT_ERROR `set_line past the page length
// of "name"`, nothing written. Failed writes raise as new_line and
// new_page do.
// Input: before line `to`, lines are discarded as skip_line discards them
// until the file stands at line `to` (a page mark on the way, which ends a
// page, starts the count at line 1 again); past it, the rest of the page is
// discarded first (as skip_page does), then the lines up to `to` of the
// next one. The end of the input on the way: END_ERROR "end of input in
// set_line"; a read error: DEVICE_ERROR "read error in set_line".
void set_line(file_type file, positive_count to);
void set_line(positive_count to);

// Discards the rest of the page of an input file and its page mark; the
// file stands at page + 1, line 1, column 1. The page mark ends the line it
// stands in as well, whatever was read of it. Only a disk file has page
// marks: from a pipe or a terminal an FF is an ordinary character (as get
// gives it), and the end of the input ends the last page, as it does on a
// disk file whose last page has no page mark. END_ERROR "end of input in
// skip_page" when the input ends before the page has anything: nothing
// left to read and the file at line 1, column 1 of its page, which is
// where a page skipped before leaves it; the counters are then as before.
// A read error: DEVICE_ERROR "read error in skip_page", the counters as
// before. An output file: MODE_ERROR; not open: STATUS_ERROR.
//
// Example:
//
//     #include "text_io/layout.hpp"
//     #include "text_io/text_io.hpp"
//
//     // Counts the pages of an input file (a disk file; anything else is
//     // one page) that has anything left, reading them to the end.
//     text_io::count pages_left(text_io::file_type file) {
//         text_io::count pages = 0;
//         while (!text_io::end_of_file(file)) {
//             text_io::skip_page(file);
//             ++pages;
//         }
//         return pages;
//     }
void skip_page(file_type file);
void skip_page();

// True when the page of an input file ends before another line of it: at
// a page mark (after the end of the line under way, if any: its line
// mark, or the page mark itself, which ends both), or at the end of the
// input. At the top of a page a page mark ends an empty line first, so
// there it is false (lines and pages: text_io.hpp). From a pipe or a
// terminal, where an FF is a character, only the end of the input ends a
// page. Reads nothing, as end_of_file: what it looks at is kept in the
// record for the reads that follow. A read error: DEVICE_ERROR "read
// error in end_of_page". An output file: MODE_ERROR; not open:
// STATUS_ERROR.
bool end_of_page(file_type file);
bool end_of_page();

}  // namespace text_io
