// The checks that open every file operation: is there a file, and may it be
// read or written. A record that no stream was ever set up for (a standard
// file before the start-up) is not an open file either. And the one form of
// the messages that name a file.
#include <algorithm>
#include <initializer_list>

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

namespace text_io::messages {

void raise_about_file(failures::exception_data& kind, std::string_view what, std::string_view name,
                      std::string_view why) {
    // Composed on the stack: raising allocates only its propagation record.
    // What does not fit a message is cut, as the raise would cut it.
    char message[200];
    std::size_t length = 0;
    const auto append = [&](std::string_view part) {
        const std::size_t taken = std::min(part.size(), sizeof message - length);
        std::copy_n(part.data(), taken, message + length);
        length += taken;
    };
    append(what);
    if (name.empty()) {
        append("the file");
    } else {
        for (std::string_view part : {std::string_view("\""), name, std::string_view("\"")})
            append(part);
    }
    append(why);
    failures::raise_failure(kind, std::string_view(message, length));
}

}  // namespace text_io::messages
