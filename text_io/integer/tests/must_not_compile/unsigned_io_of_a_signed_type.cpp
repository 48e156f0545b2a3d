// unsigned_io names the unsigned instances only: a signed type there would
// read and write signs that the name promises not to.
// expected error: constraint
#include <cstdint>

#include "text_io/integer_io.hpp"

void read_one() {
    std::int32_t item = 0;
    text_io::unsigned_io<std::int32_t>::get("1", item);
}
