// The character layer's slow paths: its failures, and the characters a
// record keeps read ahead of its stream.
#include "characters/characters.hpp"

#include "characters/messages.hpp"
#include "failures/raise.hpp"

namespace text_io::characters {

void raise_counter_overflow() {
    failures::raise_constraint_error_msg(messages::checks_unit, 0, "overflow check failed");
}

namespace {

// The place of a failure of an operation on `file`, with `reason`.
failures::what_and_where place_on_file(const Text_AFCB* file, std::string_view reason) {
    failures::what_and_where about;
    about.reason = reason;
    if (file != nullptr) {
        // A record that is not open keeps the name it was given (a standard
        // file's, after the shut-down), but no place: it reads and writes
        // nothing.
        about.file_name = file->name;
        if (file_io::is_open(file))
            set_place(about, file);
    }
    return about;
}

}  // namespace

void raise_on_file(failures::exception_data& kind, std::string_view message,
                   const Text_AFCB* file, std::string_view reason) {
    failures::raise_failure(kind, message, place_on_file(file, reason));
}

void prepare_on_file(failures::exception_data& kind, std::string_view message,
                     const Text_AFCB* file, std::string_view reason) {
    failures::exception_occurrence& prepared = failures::detail::scratch_occurrence();
    failures::set_kind_and_message(prepared, &kind, message);
    failures::set_what_and_where(prepared, place_on_file(file, reason));
}

void raise_end_of_input(file_type file) {
    raise_on_file(failures::END_ERROR, messages::end_of_input, file, messages::end_of_input_reason);
}

void check_end_of_input(file_type file, std::string_view read_error) {
    // The end-of-file value alone does not say why no character came: the
    // stream's error indicator tells a read error from the end of input.
    if (runtime::platform::ferror(file->stream) != 0)
        raise_on_file(failures::DEVICE_ERROR, read_error, file, messages::read_error_reason);
    // A disk file may grow after its end was met (another handle, another
    // process appends to it): the next read asks the file again, as a
    // reader that follows a log expects. From a terminal or a pipe the end
    // stays what it was.
    if (file->is_regular_file)
        runtime::platform::forget_end_of_input(file->stream);
}

void raise_push_back_refused(std::string_view refused, file_type file) {
    raise_on_file(failures::DEVICE_ERROR, refused, file, messages::push_back_refused_reason);
}

int take_look_ahead(file_type file) {
    const int code = kept_ahead::take_first(*file);
    // A CR kept last may still be the start of a CR LF: the stream says.
    if (code == carriage_return && kept_ahead::count(*file) == 0)
        return join_line_end(file);
    return code;
}

int join_line_end(file_type file) {
    if (file->line_ends != text_io::line_end::crlf)
        return carriage_return;
    const int after = runtime::platform::fgetc(file->stream);
    if (after == line_mark)
        return line_mark;
    // The end of the input is not kept: the next read asks the stream
    // again, and meets it (or the read error) there. Another CR is kept
    // last, where the read that takes it joins it with what follows.
    if (after != end_of_input)
        kept_ahead::add_last(*file, after);
    return carriage_return;
}

void keep_in_look_ahead(int code, file_type file, std::string_view refused) {
    // The code just read came from the front of what is kept, or was the
    // last one kept: either way it goes back in front of what is left.
    if (kept_ahead::count(*file) == kept_ahead::room)
        raise_push_back_refused(refused, file);
    kept_ahead::add_first(*file, code);
}

}  // namespace text_io::characters
