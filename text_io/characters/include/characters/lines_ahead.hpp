// The reading of lines and pages, and the look ahead at them: where a line
// and a page end, for every operation that reads a text file by lines
// (get_line, skip_line, skip_page, set_line) or asks about what comes
// (look_ahead, end_of_line, end_of_page, end_of_file), so that they all
// agree on every text.
//
// A line ends at its line mark, or at the end of the input once it has a
// character. On a disk file a page mark ends the page, and it ends a line
// too, unless a line mark has just ended the line before it:
//
//     "a\nb\n"        page 1: "a", "b"
//     "a\n\fb\n"      page 1: "a"; page 2: "b"
//     "a\fb\n"        page 1: "a"; page 2: "b"  (the mark ends the line "a")
//     "a\n\f\fb\n"    page 1: "a"; page 2: ""; page 3: "b"
//     "\fb\n"         page 1: ""; page 2: "b"
//
// So a page always has a line, as new_page writes it (an empty page gets an
// empty line), and what the text files write reads back the same. Page
// marks after the last line end pages that hold nothing more to read. From
// a terminal or a pipe an FF is an ordinary character, and there are no
// pages.
//
// Looking ahead reads at most three characters (and, on a file whose lines
// end with CR LF, the one after a lone CR among them: four), and keeps them
// in the record (characters::kept_ahead) for the reads that follow,
// as the reads give them (a CR LF as one line mark): nothing is
// pushed back on the stream or sought back to, so a look costs no system
// call of its own and cannot be refused.
#pragma once

#include <string_view>

#include "characters/characters.hpp"

namespace text_io::characters {

// Where a reader stands, as the reading of lines sees it: inside a line
// that has had a character, right after a line mark, or at the top of a
// page (its first line, nothing of it read).
enum class line_place : unsigned char { under_way, after_line_mark, top_of_page };

// Takes an open input file; where it stands, told by its counters: a
// column past 1 is a line under way.
inline line_place place_of(file_type file) {
    if (file->col > 1)
        return line_place::under_way;
    return file->line == 1 ? line_place::top_of_page : line_place::after_line_mark;
}

// Takes the place where a page mark was read; true when the mark ends a
// line there as well as the page.
inline bool page_mark_ends_line(line_place place) { return place != line_place::after_line_mark; }

// Takes an open input file and a place ahead, 0 to 2; gives the code there
// (0..255, or end_of_input), reading nothing: the reads that follow take
// the same codes, kept in the record. A read error: DEVICE_ERROR
// `read_error`, the codes read before it kept.
int code_ahead(file_type file, int index, std::string_view read_error);

// Takes an open input file. True when the line the next read takes ends
// before another character: at a line mark, a page mark that ends a line,
// or the end of the input. Otherwise false, and `next` is that character
// (a page mark that only ends a page is looked past).
bool line_ends_ahead(file_type file, int& next, std::string_view read_error);

// Takes an open input file. True when nothing is left to read but the end
// of the line under way: no character, and no line after it (only the
// marks that end pages that hold nothing more).
bool file_ends_ahead(file_type file, std::string_view read_error);

// Takes an open input file. True when the page ends before another line
// of it: at a page mark that ends it (after the end of the line under way,
// if any), or at the end of the input.
bool page_ends_ahead(file_type file, std::string_view read_error);

}  // namespace text_io::characters
