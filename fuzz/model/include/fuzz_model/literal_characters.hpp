// The character classes of integer literals, as the reference model of the
// integer reader sees them. Codes are 0 .. 255 (bytes as read); -1 stands
// for the end of input and belongs to no class.
#pragma once

namespace fuzz_model {

inline constexpr int end_of_input = -1;
inline constexpr int line_mark = '\n';
inline constexpr int page_mark = '\f';

constexpr bool is_blank(int c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(int c) { return c == '+' || c == '-'; }
constexpr bool is_base_mark(int c) { return c == '#' || c == ':'; }
constexpr bool is_exponent_mark(int c) { return c == 'E' || c == 'e'; }

// The value of an extended digit ("0" .. "9", "A" .. "F", "a" .. "f"), or
// -1 for any other code.
constexpr int extended_digit_value(int c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr bool is_extended_digit(int c) { return extended_digit_value(c) >= 0; }

}  // namespace fuzz_model
