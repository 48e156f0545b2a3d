// The full line-length check before an image is written: the status
// checks, and the rules of a bounded line.
#include <cstdint>

#include "failures/raise.hpp"
#include "generic_aux.hpp"
#include "text_io/file_control_block.hpp"

namespace generic_aux {

void slow_check_on_one_line(file_type file, int length) {
    file_io::check_write_status(file);
    if (file->line_length == 0)
        return;
    if (length > file->line_length)
        failures::raise_failure(failures::LAYOUT_ERROR, "a-tigeau:83");
    // The image takes columns col .. col + length - 1, which must not pass
    // line_length: with line_length 20, a 3-character image fits from column
    // 18 (18..20) but not from 19. Summed in 64 bits, as col may be large.
    if (std::int64_t{file->col} + length > std::int64_t{file->line_length} + 1)
        text_io::new_line(file, 1);
}

}  // namespace generic_aux
