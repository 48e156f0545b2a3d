// How many characters the width-0 loader takes for one literal, decided by
// matching the loading productions against the characters ahead:
//
//   literal        [sign] decimal-run, and only if that run is not empty:
//                  [based-part] [exponent-part]
//   decimal-run    digit, then digits and underscores, an underscore only
//                  right after a digit (the run may end with one)
//   based-part     base mark, [extended-run], [the same mark again]
//   extended-run   the same as decimal-run over extended digits
//   exponent-part  exponent mark, [sign], [decimal-run]
//
// Every element looks at one character and either takes it or leaves it;
// nothing is ever given back, so the count is also the number of characters
// consumed, and the character after them is the one left unread.
#pragma once

#include <cstddef>
#include <string_view>

#include "fuzz_model/literal_characters.hpp"

namespace fuzz_model {

namespace load_detail {

inline int code_at(std::string_view ahead, std::size_t index) {
    return index < ahead.size() ? static_cast<unsigned char>(ahead[index]) : end_of_input;
}

// The length of the run that starts at `from`: a first character of the
// class, then characters of the class and single underscores that each
// directly follow one of them.
template <typename Member>
std::size_t run_length(std::string_view ahead, std::size_t from, Member member) {
    if (!member(code_at(ahead, from)))
        return 0;
    std::size_t end = from + 1;
    for (;;) {
        const int next = code_at(ahead, end);
        const bool after_member = member(code_at(ahead, end - 1));
        if (member(next) || (next == '_' && after_member))
            ++end;
        else
            return end - from;
    }
}

}  // namespace load_detail

// The number of characters loaded from `ahead`, which starts at the first
// character after the initial skip. The count is not limited to the size of
// the load buffer: characters past the 255th are still consumed.
inline std::size_t loaded_length(std::string_view ahead) {
    using load_detail::code_at;
    using load_detail::run_length;

    std::size_t at = 0;
    if (is_sign(code_at(ahead, at)))
        ++at;

    const std::size_t digits = run_length(ahead, at, is_digit);
    if (digits == 0)
        return at;
    at += digits;

    if (is_base_mark(code_at(ahead, at))) {
        // The closing mark is compared with the opening mark as it was
        // read, wherever the opening mark ended up in the buffer.
        const int opening = code_at(ahead, at);
        ++at;
        at += run_length(ahead, at, is_extended_digit);
        if (code_at(ahead, at) == opening)
            ++at;
    }

    if (is_exponent_mark(code_at(ahead, at))) {
        ++at;
        if (is_sign(code_at(ahead, at)))
            ++at;
        at += run_length(ahead, at, is_digit);
    }
    return at;
}

}  // namespace fuzz_model
