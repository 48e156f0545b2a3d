// Bytes shown in a failure message so that every one of them can be seen.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// `bytes` as a quoted string's contents would spell them: printable ASCII
// as it is, a backslash and a double quote escaped, a line mark, a page
// mark, a carriage return and a tab as \n, \f, \r and \t, and every other
// byte as \xHH. Different bytes always show differently, so comparing the
// shown forms of two texts compares the texts. Past `limit` bytes the rest
// is counted, not shown: "...(N more bytes)".
inline std::string visible(std::string_view bytes, std::size_t limit = std::string_view::npos) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : bytes.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': shown += "\\\\"; break;
        case '"': shown += "\\\""; break;
        case '\n': shown += "\\n"; break;
        case '\f': shown += "\\f"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            if (byte >= 32 && byte < 127)
                shown += c;
            else
                shown += {'\\', 'x', hex_digits[byte / 16], hex_digits[byte % 16]};
        }
    }
    if (bytes.size() > limit)
        shown += "...(" + std::to_string(bytes.size() - limit) + " more bytes)";
    return shown;
}

}  // namespace test_support
