// integer_text_io: integer input and output for Integer, the instance the
// search dialogue reads and writes its numbers with.
#include "text_io/integer_text_io.hpp"

#include "integer_io_body.hpp"

namespace integer_text_io {

field default_width = 11;
number_base default_base = 10;

void get(text_io::file_type file, std::int32_t& item, field width) {
    integer_io_body::get(file, item, width, "a-tiinio:69 instantiated at a-inteio:18");
}

void get(std::int32_t& item, field width) {
    integer_io_body::get(text_io::current_in, item, width,
                         "a-tiinio:89 instantiated at a-inteio:18");
}

void put(text_io::file_type file, std::int32_t item, field width, number_base base) {
    integer_io_body::put(file, item, width, base);
}

void put(std::int32_t item, field width, number_base base) {
    integer_io_body::put(text_io::current_out, item, width, base);
}

}  // namespace integer_text_io
