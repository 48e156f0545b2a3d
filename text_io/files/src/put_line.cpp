// put_line: a line and its line mark, in as few platform writes as a fixed
// staging area on the stack allows.
#include <algorithm>

#include "characters.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// The longest tail of a line that goes out in one write with its mark.
constexpr std::size_t staged_characters = 512;

}  // namespace

void put_line(file_type file, std::string_view item) {
    file_io::check_write_status(file);
    // A longer line sends its head on its own, so that the tail and the
    // mark still fit the staging area: 600 characters go out as 88, then
    // as 512 and the line mark.
    if (item.size() > staged_characters) {
        const std::size_t head = item.size() - staged_characters;
        file_io::write_buf(file, item.data(), head);
        item.remove_prefix(head);
    }
    char staging[staged_characters + 1];
    std::copy(item.begin(), item.end(), staging);
    staging[item.size()] = '\n';
    // Counted before the write: a failed final write leaves the line
    // counted and the column where it was.
    characters::count_one(file->line);
    file_io::write_buf(file, staging, item.size() + 1);
    file->col = 1;
}

void put_line(std::string_view item) { put_line(current_out, item); }

}  // namespace text_io
