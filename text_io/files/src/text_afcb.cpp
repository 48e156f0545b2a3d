// Opening a text file record over a platform stream.
#include "characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// A write that a non-blocking descriptor refuses for now is waited out by
// the platform, but only on a stream without a buffer: a buffer's content
// is lost with the refused write of it. A file that is written keeps its
// stream unbuffered when its descriptor is non-blocking, as the standard
// output always is.
void unbuffered_if_non_blocking(Text_AFCB& file) {
    if (file.mode != file_io::file_mode::IN_FILE && platform::is_non_blocking(file.stream))
        file_io::make_unbuffered(&file);
}

}  // namespace

Text_AFCB::Text_AFCB(platform::stream opened, file_io::file_mode usage)
    : AFCB(opened, usage, platform::is_regular_file(opened)) {
    unbuffered_if_non_blocking(*this);
}

Text_AFCB::Text_AFCB(platform::stream opened, file_io::file_mode usage, bool regular_file)
    : AFCB(opened, usage, regular_file) {
    unbuffered_if_non_blocking(*this);
}

void Text_AFCB::attach(platform::stream opened) {
    // Opening a file that is open would lose its stream and what was read
    // ahead of it.
    if (file_io::is_open(this))
        failures::raise_failure(failures::STATUS_ERROR, messages::attach_to_open_file);
    stream = opened;
    is_regular_file = platform::is_regular_file(opened);
    unbuffered_if_non_blocking(*this);
    // A record closed before starts over: nothing of its last stream, its
    // counters or what was read ahead of it carries over.
    page = 1;
    line = 1;
    col = 1;
    line_length = 0;
    before_line_mark = false;
    characters::kept_ahead::forget(*this);
}

}  // namespace text_io
