// put of one character. Every character, a line or page mark included,
// is one column: marks written this way are not recognised as marks.
#include "characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// The form with a file and the form on current_out place a failed write
// differently, so each passes the message that names its own call.
void put_character(file_type file, char item, std::string_view failed_write) {
    file_io::check_write_status(file);
    if (platform::fputc(static_cast<unsigned char>(item), file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, failed_write);
    characters::count_one(file->col);
}

}  // namespace

void put(file_type file, char item) { put_character(file, item, messages::put_with_file_failed); }

void put(char item) { put_character(current_out, item, messages::put_on_current_failed); }

}  // namespace text_io
