// The look ahead at lines and pages: the codes ahead of a reader, and the
// three questions asked of them.
#include "characters/lines_ahead.hpp"

#include <cstdint>

#include "characters/characters.hpp"
#include "platform/stream.hpp"

namespace text_io::characters {

int code_ahead(file_type file, int index, std::string_view read_error) {
    // The codes up to `index` are kept in the record, in the order they
    // come; the stream gives the missing ones (a character pushed back on
    // it first). The end of the input is not kept: it is asked again.
    while (kept_ahead::count(*file) <= index) {
        const int code = runtime::platform::fgetc(file->stream);
        if (code == end_of_input) {
            check_end_of_input(file, read_error);
            return end_of_input;
        }
        kept_ahead::add_last(*file, code);
    }
    return kept_ahead::at(*file, static_cast<std::uint8_t>(index));
}

bool line_ends_ahead(file_type file, int& next, std::string_view read_error) {
    int code = code_ahead(file, 0, read_error);
    // A page mark right after a line mark ends the page alone: the line
    // that the next read takes is the first of the next page.
    if (is_page_mark(file, code) && place_of(file) == line_place::after_line_mark)
        code = code_ahead(file, 1, read_error);
    if (code == line_mark || code == end_of_input || is_page_mark(file, code))
        return true;
    next = code;
    return false;
}

bool file_ends_ahead(file_type file, std::string_view read_error) {
    line_place place = place_of(file);
    for (int index = 0;; ++index) {
        const int code = code_ahead(file, index, read_error);
        if (code == end_of_input)
            return true;
        // At most a line mark or a page mark ending the line under way,
        // then a page mark after a line mark, are passed: three codes.
        if (place == line_place::under_way && code == line_mark)
            place = line_place::after_line_mark;
        else if (place != line_place::top_of_page && is_page_mark(file, code))
            place = line_place::top_of_page;
        else
            return false;
    }
}

bool page_ends_ahead(file_type file, std::string_view read_error) {
    line_place place = place_of(file);
    for (int index = 0;; ++index) {
        const int code = code_ahead(file, index, read_error);
        if (code == end_of_input)
            return true;
        if (place != line_place::top_of_page && is_page_mark(file, code))
            return true;
        if (place != line_place::under_way || code != line_mark)
            return false;
        place = line_place::after_line_mark;
    }
}

}  // namespace text_io::characters
