// Whole reads and writes on a descriptor, past any stream: what a child
// process of a test writes back to it while the streams under test are in
// any state, and what a file under test holds.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <unistd.h>

namespace test_support {

// Writes all of `bytes` to `descriptor`, again after an interrupted write.
// False once the descriptor takes no more (a full device, a pipe whose
// reader has gone): what is left is dropped.
inline bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Everything the file open on `descriptor` holds, read from its start with
// the descriptor's position left where it was.
inline std::string contents_of(int descriptor) {
    std::string all;
    char block[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(descriptor, block, sizeof block, offset);
        if (got <= 0)
            return all;
        all.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}

}  // namespace test_support
