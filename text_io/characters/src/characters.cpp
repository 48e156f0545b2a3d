// The character layer's slow paths: its failures, and the characters a
// record keeps read ahead of its stream.
#include "characters/characters.hpp"

#include "characters/messages.hpp"
#include "failures/raise.hpp"

namespace text_io::characters {

void raise_counter_overflow() {
    failures::raise_constraint_error_msg(messages::checks_unit, 0, "overflow check failed");
}

void raise_on_file(failures::exception_data& kind, std::string_view message,
                   const Text_AFCB* file, std::string_view reason) {
    failures::what_and_where about;
    about.reason = reason;
    if (file != nullptr) {
        // A record that is not open keeps the name it was given (a standard
        // file's, after the shut-down), but no place: it reads and writes
        // nothing.
        about.file_name = file->name;
        if (file_io::is_open(file)) {
            about.line = file->line;
            about.col = file->col;
        }
    }
    failures::raise_failure(kind, message, about);
}

void raise_end_of_input(file_type file) {
    raise_on_file(failures::END_ERROR, messages::end_of_input, file, messages::end_of_input_reason);
}

void check_end_of_input(file_type file, std::string_view read_error) {
    // The end-of-file value alone does not say why no character came: the
    // stream's error indicator tells a read error from the end of input.
    // An end kept read ahead that was a read error (kept before the read
    // ahead raised it) is one still: the indicator stays set.
    if (runtime::platform::ferror(file->stream) != 0)
        raise_on_file(failures::DEVICE_ERROR, read_error, file, messages::read_error_reason);
}

void raise_push_back_refused(std::string_view refused, file_type file) {
    raise_on_file(failures::DEVICE_ERROR, refused, file, messages::push_back_refused_reason);
}

int take_look_ahead(file_type file) {
    if (kept_ahead::marks(*file) > 0) {
        --kept_ahead::marks(*file);
        return line_mark;
    }
    const int code = kept_ahead::code(*file);
    kept_ahead::code(*file) = kept_ahead::none;
    return code;
}

void keep_in_look_ahead(int code, file_type file, std::string_view refused) {
    // While characters are kept, the one just read was one of the line
    // marks before the kept code: it goes back in front of them. Anything
    // else cannot be put back in front of what is kept, and is refused as
    // the platform refuses a second push-back.
    if (code != line_mark)
        raise_push_back_refused(refused, file);
    count_one(kept_ahead::marks(*file));
}

}  // namespace text_io::characters
