// Text formed in a fixed place, cut where its room ends: the failure
// layer forms its texts (what() of a failure, the name of an exception
// that is no failure) without allocating.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace failures {

struct text_in_place {
    char* to;
    std::size_t room;
    std::size_t length = 0;

    void add(std::string_view text) noexcept {
        const std::size_t taken = std::min(text.size(), room - length);
        if (taken != 0)
            std::memcpy(to + length, text.data(), taken);
        length += taken;
    }
    // The decimal digits of `number`, 0 or above.
    void add(std::int32_t number) noexcept {
        char digits[10];
        std::size_t count = 0;
        do {
            digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        add(std::string_view(digits + sizeof digits - count, count));
    }
};

}  // namespace failures
