// Text whose characters show where they stand, for tests of what is cut,
// copied or split at a length: a cut in the wrong place shows in a failure
// message as the wrong letter.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// `length` characters of "abcdefghijklmnopqrstuvwxyz" repeated: the 27th is
// "a" again, the 200th "r".
inline std::string marked_text(std::size_t length) {
    std::string text;
    text.reserve(length);
    for (std::size_t index = 0; index < length; ++index)
        text.push_back(static_cast<char>('a' + index % 26));
    return text;
}

}  // namespace test_support
