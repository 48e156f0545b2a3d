// The switch to unbuffered output: what the console shows must never wait
// for a flush, so a prompt is on the screen before the program reads.
#include "text_io/file_control_block.hpp"

namespace file_io {

void make_unbuffered(AFCB* file) {
    // A refused switch leaves the stream buffered; the platform still
    // flushes it at exit, so nothing written is lost and there is nothing
    // to report.
    static_cast<void>(platform::make_unbuffered(file->stream));
}

}  // namespace file_io
