// put of a string: the whole string in one block write, so an unbuffered
// console gets one platform write per string, not one per character.
#include "characters.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

void put(file_type file, std::string_view item) {
    file_io::check_write_status(file);
    if (item.empty())
        return;
    file_io::write_buf(file, item.data(), item.size());
    // Line marks inside the string are not looked for: they are columns.
    characters::count_up(file->col, item.size());
}

void put(std::string_view item) { put(current_out, item); }

}  // namespace text_io
