// get_line reads a whole line into a std::string; a string of another
// allocator is refused rather than taken as a buffer of its current size.
// expected error: deleted
#include <memory_resource>
#include <string>

#include "text_io/text_io.hpp"

void read_one(text_io::file_type file) {
    std::pmr::string line(80, ' ');
    text_io::get_line(file, line);
}
