// Reporting from a child process of a test: the child writes what it found
// straight to a descriptor, past the streams under test.
#pragma once

#include <string_view>

#include <unistd.h>

namespace child_report {

// Writes `text` whole to `descriptor`.
inline void write_to(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace child_report
