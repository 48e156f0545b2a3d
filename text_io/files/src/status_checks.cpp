// The checks that open every file operation: is there a file, and may it be
// read or written. A record that no stream was ever set up for (a standard
// file before the start-up) is not an open file either. And the one form of
// the messages that name a file.
#include <algorithm>

#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"

namespace text_io::file_io {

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

}  // namespace text_io::file_io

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
        // A name too long for the message loses its middle, not the
        // reason after it: the start and the end of a path say the most.
        constexpr std::string_view elided = "...";
        const std::size_t fixed = what.size() + why.size() + 2;
        const std::size_t room = fixed < sizeof message ? sizeof message - fixed : 0;
        append("\"");
        if (name.size() <= room || room < 2 * elided.size()) {
            append(name);
        } else {
            const std::size_t kept = room - elided.size();
            append(name.substr(0, kept / 2));
            append(elided);
            append(name.substr(name.size() - (kept - kept / 2)));
        }
        append("\"");
    }
    append(why);
    failures::raise_failure(kind, std::string_view(message, length));
}

}  // namespace text_io::messages
