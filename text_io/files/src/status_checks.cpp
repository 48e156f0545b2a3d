// The checks that open every file operation: is there a file, and may it be
// read or written; and a read that may wait ends the polling of its file.
// A record that no stream was ever set up for (a standard file before the
// start-up) is not an open file either. And the one form of the messages
// that name a file.
#include <algorithm>

#include "characters/characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"

namespace text_io::file_io {
namespace {

// Raises `kind` with `message` and `reason`, naming `file`: every file
// record is a text file's.
[[noreturn]] void refuse(failures::exception_data& kind, std::string_view message,
                         const AFCB* file, std::string_view reason) {
    text_io::characters::raise_on_file(kind, message, static_cast<const text_io::Text_AFCB*>(file),
                                       reason);
}

// What every read checks: the refusals.
void check_readable(const AFCB* file) {
    if (!is_open(file))
        refuse(failures::STATUS_ERROR, text_io::messages::read_not_open, file,
               text_io::messages::not_open_reason);
    if (file->mode == file_mode::OUT_FILE || file->mode == file_mode::APPEND_FILE)
        refuse(failures::MODE_ERROR, text_io::messages::read_wrong_mode, file,
               text_io::messages::not_for_reading_reason);
}

// A read of one character (get) pays for its check every time: the usual
// case, a file that may be read and no polling, is told by a few tests in
// place; whatever else there is to do is out of line.
bool readable_and_not_polling(const AFCB* file) {
    return is_open(file) && file->mode != file_mode::OUT_FILE &&
           file->mode != file_mode::APPEND_FILE && !polling();
}

[[gnu::noinline]] void check_read_status_out_of_line(const AFCB* file) {
    check_readable(file);
    end_polling(file);
}

[[gnu::noinline]] void check_look_status_out_of_line(const AFCB* file, looking how) {
    check_readable(file);
    end_polling_if_look_waits(file, how);
}

}  // namespace

void check_file_open(const AFCB* file) {
    if (!is_open(file))
        refuse(failures::STATUS_ERROR, text_io::messages::not_open, file,
               text_io::messages::not_open_reason);
}

void refuse_held(const AFCB* file, std::string_view what) {
    text_io::messages::raise_about_file(failures::USE_ERROR, what, file->name,
                                        text_io::messages::held_by_file_lock);
}

void check_read_status(const AFCB* file) {
    if (!readable_and_not_polling(file)) [[unlikely]]
        check_read_status_out_of_line(file);
}

void check_look_status(const AFCB* file, looking how) {
    if (!readable_and_not_polling(file)) [[unlikely]]
        check_look_status_out_of_line(file, how);
}

void check_poll_status(const AFCB* file) { check_readable(file); }

void check_write_status(const AFCB* file) {
    if (!is_open(file))
        refuse(failures::STATUS_ERROR, text_io::messages::write_not_open, file,
               text_io::messages::not_open_reason);
    if (file->mode == file_mode::IN_FILE)
        refuse(failures::MODE_ERROR, text_io::messages::write_wrong_mode, file,
               text_io::messages::not_for_writing_reason);
    // Standard error reaches its reader after what standard output holds.
    if (static_cast<const text_io::Text_AFCB*>(file)->writes_out_standard_output) [[unlikely]]
        text_io::write_out_if_free(text_io::standard_out_afcb);
}

}  // namespace text_io::file_io

namespace text_io::messages {

namespace {

// The words of a message that names a file, composed on the stack: `what`,
// the name in double quotes (or "the file" when it is empty), `why`, cut
// to the `Capacity` characters it holds. A name too long for them loses its
// middle, not the reason after it: the start and the end of a path say the
// most.
template <std::size_t Capacity>
struct file_words {
    char text[Capacity];
    std::size_t length = 0;

    file_words(std::string_view what, std::string_view name, std::string_view why) {
        append(what);
        if (name.empty()) {
            append("the file");
        } else {
            constexpr std::string_view elided = "...";
            const std::size_t fixed = what.size() + why.size() + 2;
            const std::size_t room = fixed < Capacity ? Capacity - fixed : 0;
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
    }
    void append(std::string_view part) {
        const std::size_t taken = std::min(part.size(), Capacity - length);
        std::copy_n(part.data(), taken, text + length);
        length += taken;
    }
    std::string_view view() const { return {text, length}; }
};

}  // namespace

void raise_about_file(failures::exception_data& kind, std::string_view what, std::string_view name,
                      std::string_view why) {
    raise_about_file(kind, what, name, why, {});
}

void raise_about_file(failures::exception_data& kind, std::string_view what, file_type file,
                      std::string_view why) {
    const std::string_view name = file == nullptr ? std::string_view() : file->name;
    failures::what_and_where place;
    if (file_io::is_open(file))
        characters::set_place(place, file);
    raise_about_file(kind, what, name, why, place);
}

void raise_about_file(failures::exception_data& kind, std::string_view what, std::string_view name,
                      std::string_view why, failures::what_and_where place) {
    // Composed on the stack: raising allocates only its propagation record.
    // What does not fit a message is cut, as the raise would cut it. The
    // reason is the same words about "the file", its name being data of
    // its own.
    const file_words<failures::max_message_length> message(what, name, why);
    // A reason given in `place` stands for `why` there: the words of a
    // `why` that quotes what the caller gave may not fit a reason.
    const file_words<failures::max_reason_length> reason(
        what, {}, place.reason.empty() ? why : place.reason);
    place.file_name = name;
    place.reason = reason.view();
    failures::raise_failure(kind, message.view(), place);
}

}  // namespace text_io::messages
