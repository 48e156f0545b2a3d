// The checks on a loaded field: where its number starts, and that nothing
// but the number (and, in a fixed field, blanks) was loaded.
#include "failures/raise.hpp"
#include "generic_aux.hpp"

namespace generic_aux {

int string_skip(const char* text, int length) {
    for (int index = 0; index < length; ++index) {
        if (!is_blank(text[index]))
            return index;
    }
    failures::raise_failure(failures::END_ERROR, "a-tigeau:452");
}

void check_end_of_field(const load_buffer& buffer, int stop, int position, int width) {
    if (position >= stop)
        return;
    // Loaded text the scan did not use: "16#", "5##", "1E-1" with width 0.
    if (width == 0)
        failures::raise_failure(failures::DATA_ERROR, "a-tigeau:59");
    for (int index = position; index < stop; ++index) {
        if (!is_blank(buffer.text[index]))
            failures::raise_failure(failures::DATA_ERROR, "a-tigeau:64");
    }
}

}  // namespace generic_aux
