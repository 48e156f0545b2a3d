// The text layer's part of closing a file: a closed file is no longer a
// current file, and its open last line is ended while it can still be.
#include "text_io/text_io.hpp"

namespace text_io {

void Text_AFCB::afcb_close() {
    if (this == current_in)
        current_in = nullptr;
    else if (this == current_out)
        current_out = nullptr;
    else if (this == current_err)
        current_err = nullptr;
    terminate_line(this);
}

}  // namespace text_io
