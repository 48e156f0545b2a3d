// The text file record's own stream-element and allocation operations.
// Nothing in this program reads or writes a text file as stream elements or
// opens a file by name; these keep the record's operations whole without
// bypassing the status checks.
#include "text_io/text_io.hpp"

namespace text_io {

void Text_AFCB::read(unsigned char* item, std::size_t length, std::size_t& last) {
    file_io::check_read_status(this);
    last = 0;
    while (last < length) {
        const int code = getc(this);
        if (code == -1)
            return;
        item[last++] = static_cast<unsigned char>(code);
    }
}

void Text_AFCB::write(const unsigned char* item, std::size_t length) {
    file_io::check_write_status(this);
    file_io::write_buf(this, item, length);
}

file_io::AFCB* Text_AFCB::afcb_allocate() { return nullptr; }

void Text_AFCB::afcb_free() {}

}  // namespace text_io
