// integer_io reads and writes numbers: bool, a truth value, is not one, and
// would otherwise compile and then fail to link.
// expected error: constraint
#include "text_io/integer_io.hpp"

void read_one() {
    bool item = false;
    text_io::integer_io<bool>::get("1", item);
}
