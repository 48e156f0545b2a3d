// The character primitives: one character read, pushed back, looked at or
// written on the stream alone. They check no status and keep no counters;
// their callers do both.
//
// The end-of-file value -1 alone does not say why no character came: the
// stream's error indicator tells a read error from the end of input.
//
// A closed file has no stream left to touch: each primitive refuses it as
// the status checks refuse a file that is not open.
#include "failures/raise.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

namespace {

void check_stream_for_reading(file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_read_status(file);
}

}  // namespace

int getc(file_type file) {
    check_stream_for_reading(file);
    const int code = platform::fgetc(file->stream);
    if (code == -1 && platform::ferror(file->stream) != 0)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:778");
    return code;
}

void ungetc(int code, file_type file) {
    check_stream_for_reading(file);
    if (code == -1)
        return;
    if (platform::ungetc(code, file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:1792");
}

int nextc(file_type file) {
    check_stream_for_reading(file);
    const int code = platform::fgetc(file->stream);
    if (code == -1) {
        if (platform::ferror(file->stream) != 0)
            failures::raise_failure(failures::DEVICE_ERROR, "a-textio:962");
        return -1;
    }
    if (platform::ungetc(code, file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:967");
    return code;
}

void putc(int code, file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_write_status(file);
    if (platform::fputc(code, file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:1194");
}

}  // namespace text_io
