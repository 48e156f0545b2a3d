// get of a character: the next character that is not a line mark (nor a
// page mark of a regular file), with the marks passed over counted.
#include "characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

char get(file_type file) {
    file_io::check_read_status(file);
    const int code = characters::next_past_marks<false>(file, messages::get_read_error);
    if (code == characters::end_of_input)
        failures::raise_failure(failures::END_ERROR, messages::get_end);
    characters::count_one(file->col);
    return static_cast<char>(code);
}

char get() { return get(current_in); }

}  // namespace text_io
