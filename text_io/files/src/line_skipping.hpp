// The discarding of whole lines that skip_line does, shared with the
// operations that move an input file to a line of their choosing, each
// failing with messages that name it.
#pragma once

#include <string_view>

#include "text_io/text_afcb.hpp"

namespace text_io {

// Takes a file that may be read and a spacing of at least 1; discards
// `spacing` lines as skip_line does (text_io.hpp), with its counting. The
// end of the input before a line to discard: END_ERROR `end_message`; a
// read error: DEVICE_ERROR `read_error`.
void skip_lines(file_type file, positive_count spacing, std::string_view end_message,
                std::string_view read_error);

}  // namespace text_io
