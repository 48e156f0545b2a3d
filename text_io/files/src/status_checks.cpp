// The checks that open every file operation: is there a file, and may it be
// read or written. A record that no stream was ever set up for (a standard
// file before the start-up) is not an open file either.
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"

namespace file_io {

void check_file_open(const AFCB* file) {
    if (!is_open(file))
        failures::raise_failure(failures::STATUS_ERROR, text_io::messages::not_open);
}

void check_read_status(const AFCB* file) {
    if (!is_open(file))
        failures::raise_failure(failures::STATUS_ERROR, text_io::messages::read_not_open);
    if (file->mode == file_mode::OUT_FILE || file->mode == file_mode::APPEND_FILE)
        failures::raise_failure(failures::MODE_ERROR, text_io::messages::read_wrong_mode);
}

void check_write_status(const AFCB* file) {
    if (!is_open(file))
        failures::raise_failure(failures::STATUS_ERROR, text_io::messages::write_not_open);
    if (file->mode == file_mode::IN_FILE)
        failures::raise_failure(failures::MODE_ERROR, text_io::messages::write_wrong_mode);
}

}  // namespace file_io
