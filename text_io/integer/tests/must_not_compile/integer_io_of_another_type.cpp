// integer_io is built for the signed and unsigned integers of 8, 16, 32 and
// 64 bits alone: any other type, such as bool, would otherwise compile and
// then fail to link.
// expected error: constraint
#include "text_io/integer_io.hpp"

void read_one() {
    bool item = false;
    text_io::integer_io<bool>::get("1", item);
}
