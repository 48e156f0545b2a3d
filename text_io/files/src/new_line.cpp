// new_line: line marks, each written and counted on its own.
#include "characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

void new_line(file_type file, positive_count spacing) {
    // A spacing below 1 is a fault of the caller's value, found before the
    // file is looked at.
    if (spacing < 1)
        failures::rcheck_04(messages::checks_unit, messages::spacing_check_line);
    file_io::check_write_status(file);
    for (positive_count mark = 0; mark < spacing; ++mark) {
        putc('\n', file);
        characters::count_one(file->line);
    }
    file->col = 1;
}

void new_line(positive_count spacing) { new_line(current_out, spacing); }

}  // namespace text_io
