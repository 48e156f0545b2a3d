// The look ahead at lines and pages: the codes ahead of a reader, and the
// three questions asked of them.
#include "characters/lines_ahead.hpp"

#include <cstdint>

#include "characters/characters.hpp"
#include "platform/stream.hpp"

namespace text_io::characters {

namespace {

// True when the record keeps a CR last on a file whose lines end with CR
// LF: whether an LF follows it is still the stream's to say.
bool last_is_unsettled(file_type file) {
    const std::uint8_t kept = kept_ahead::count(*file);
    return kept != 0 && file->line_ends == text_io::line_end::crlf &&
           kept_ahead::at(*file, static_cast<std::uint8_t>(kept - 1)) == carriage_return;
}

// Takes a file whose last kept code is unsettled; reads the code after
// it: an LF makes the two one line mark, kept in the CR's place; another
// code is kept after it. False at the end of the input.
bool settle_last(file_type file, std::string_view read_error) {
    const int after = runtime::platform::fgetc(file->stream);
    if (after == line_mark) {
        kept_ahead::replace_last(*file, line_mark);
        return true;
    }
    if (after == end_of_input) {
        check_end_of_input(file, read_error);
        return false;
    }
    kept_ahead::add_last(*file, after);
    return true;
}

}  // namespace

int code_ahead(file_type file, int index, std::string_view read_error) {
    // The codes up to `index` are kept in the record, in the order they
    // come; the stream gives the missing ones (a character pushed back on
    // it first). The end of the input is not kept: it is asked again. A CR
    // kept at or before `index` is settled before anything is given: so at
    // most one code past `index` is kept, four in all for the deepest look.
    for (;;) {
        const int kept = kept_ahead::count(*file);
        if (kept != 0 && kept - 1 <= index && last_is_unsettled(file)) {
            if (!settle_last(file, read_error))
                return kept - 1 == index ? carriage_return : end_of_input;
            continue;
        }
        if (kept > index)
            return kept_ahead::at(*file, static_cast<std::uint8_t>(index));
        const int code = runtime::platform::fgetc(file->stream);
        if (code == end_of_input) {
            check_end_of_input(file, read_error);
            return end_of_input;
        }
        kept_ahead::add_last(*file, code);
    }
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
