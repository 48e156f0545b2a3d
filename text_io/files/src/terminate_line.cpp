// Ending an open last output line before a file is closed, so that the
// text on it is a complete line.
#include "text_io/text_io.hpp"

namespace text_io {

void terminate_line(file_type file) {
    file_io::check_file_open(file);
    if (file->mode == file_io::file_mode::IN_FILE)
        return;
    if (file->col != 1) {
        new_line(file, 1);
        return;
    }
    // An output file that was never written is given one empty line. The
    // standard files never are: a run that wrote nothing to the console
    // leaves nothing there.
    if (file != standard_out && file != standard_err &&
        file->mode == file_io::file_mode::OUT_FILE && file->line == 1 && file->page == 1)
        new_line(file, 1);
}

}  // namespace text_io
