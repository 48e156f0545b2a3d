// The clean-up object of the file layer: when the run ends, normally or by
// a failure that no handler takes, every open file is closed, so an open
// last output line is ended before anything else happens to the process.
#include "failures/shut_down.hpp"
#include "text_io/file_control_block.hpp"

namespace file_io {

void finalize() {
    // Each file's successor is taken before the file is closed, since
    // closing unchains it. A failure in a close goes on to the caller as it
    // is; the files after it stay open. No temporary files exist in this
    // program, so there are none to delete afterwards.
    AFCB* file = open_files;
    while (file != nullptr) {
        AFCB* const older = file->next_open;
        close(file);
        file = older;
    }
}

void register_closing() { failures::register_finalizer(&finalize); }

}  // namespace file_io
