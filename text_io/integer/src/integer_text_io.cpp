// integer_text_io: integer input and output for Integer, the instance the
// search dialogue reads and writes its numbers with.
#include "text_io/integer_text_io.hpp"

#include "integer_aux.hpp"

namespace integer_text_io {

bool detail::read(text_io::file_type file, std::int32_t& item, field width) {
    integer_io_body::check_width(width);
    return integer_io_body::read_int(file, width, item);
}

void put(text_io::file_type file, std::int32_t item, field width, number_base base) {
    text_io::integer_io<std::int32_t>::put(file, item, width, base);
}

void put(std::int32_t item, field width, number_base base) {
    text_io::integer_io<std::int32_t>::put(item, width, base);
}

}  // namespace integer_text_io
