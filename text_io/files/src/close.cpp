// Closing one file: the text layer's part first (an open last line is
// ended), then the file leaves the chain of open files and is open no
// more.
#include "file_chain.hpp"
#include "text_io/file_control_block.hpp"

namespace file_io {

void close(AFCB*& file) {
    check_file_open(file);
    file->afcb_close();
    // The only files this program opens are the standard files: their
    // streams stay open, and the platform flushes and closes them at exit,
    // after everything else has been written. No record is freed either:
    // the standard records are static.
    unchain_file(file);
    // The record forgets its stream: from now on it is a file that is not
    // open, through every handle that still refers to it (a fixed handle
    // such as standard_out among them), and closing it again raises
    // instead of unchaining it a second time.
    file->stream = nullptr;
    file = nullptr;
}

}  // namespace file_io
