// Block writes: the one platform write behind put of a string and put_line.
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/file_control_block.hpp"

namespace file_io {

void write_buf(AFCB* file, const void* data, std::size_t size) {
    // An empty block has nothing to send and cannot fail to be sent.
    if (size == 0)
        return;
    if (platform::fwrite(data, size, 1, file->stream) != 1)
        failures::raise_failure(failures::DEVICE_ERROR, text_io::messages::block_not_written);
}

}  // namespace file_io
