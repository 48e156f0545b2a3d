// Opening a text file record over a platform stream.
#include "text_io/text_io.hpp"

namespace text_io {

Text_AFCB::Text_AFCB(platform::stream opened, file_io::file_mode usage)
    : AFCB(opened, usage, platform::is_regular_file(opened)) {}

void Text_AFCB::attach(platform::stream opened) {
    stream = opened;
    is_regular_file = platform::is_regular_file(opened);
}

}  // namespace text_io
