// The reasons of a refused literal: what is wrong with it, in plain words,
// and which of its characters is wrong. Pure: over the literal's text and
// the scan's result, with no stream and no raise, for a read from a file
// and a read from a string alike.
//
// Worked examples, the literal's text, the scan's status and position, and
// the character that ended the literal:
//   "-",     FAILED at 0, 'x'        "unexpected 'x'", at index 1, not the sign
//   "17#1#", FAILED at 0            "base 17 is outside 2 to 16", at index 0
//   "2#102#", FAILED at 4           "digit '2' is outside base 2", at index 4
//   "",      FAILED at 0, CR        "unexpected carriage return", at index 0
//   "12_",   DANGLING_UNDERSCORE    "'_' not followed by a digit", at index 2
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "digits.hpp"
#include "failures/exception_occurrence.hpp"
#include "messages.hpp"
#include "value_scanner.hpp"

namespace text_io::refusal {

// What ended a literal read to the whole width of its field: no character.
inline constexpr int field_end = -2;
// What ended a literal at the end of the input, as the reads give it.
inline constexpr int input_end = -1;

// The longest base shown as written: "base 00000000000000000017... is
// outside 2 to 16" keeps its first 20 characters.
inline constexpr std::size_t longest_base_shown = 20;
static_assert(integer_messages::base_is.size() + longest_base_shown +
                  integer_messages::base_outside.size() <=
              failures::max_reason_length);

// A reason, built in place. Every reason here is shorter than an
// occurrence keeps (the longest, a base's, is "base " and 20 characters
// and " is outside 2 to 16"), so the words are copied whole, with no test.
struct reason_text {
    // Room for failures::max_reason_length characters: an occurrence's
    // own, written in place, or the raiser's.
    char* text;
    std::size_t length = 0;

    explicit reason_text(char* room) : text(room) {}

    void add(std::string_view words) {
        std::memcpy(text + length, words.data(), words.size());
        length += words.size();
    }
    void add_number(unsigned number) {
        char digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0)
            add(std::string_view(&digits[--count], 1));
    }
    std::string_view view() const { return {text, length}; }
};

// Adds `code` as a reason shows it: between single quotes when it shows,
// named otherwise ("carriage return", "end of input", "character 200").
inline void add_character(reason_text& reason, int code) {
    switch (code) {
    case input_end: reason.add(integer_messages::named_end_of_input); return;
    case field_end: reason.add(integer_messages::named_end_of_field); return;
    case '\n': reason.add(integer_messages::named_line_mark); return;
    case '\r': reason.add(integer_messages::named_carriage_return); return;
    case ' ': reason.add(integer_messages::named_blank); return;
    case '\t': reason.add(integer_messages::named_tab); return;
    case '\f': reason.add(integer_messages::named_page_mark); return;
    default: break;
    }
    const unsigned byte = static_cast<unsigned char>(code);
    if (byte > ' ' && byte < 127) {
        const char shown[] = {'\'', static_cast<char>(byte), '\''};
        reason.add(std::string_view(shown, sizeof shown));
        return;
    }
    reason.add(integer_messages::named_other);
    reason.add_number(byte);
}

constexpr bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_base_mark(char c) { return c == '#' || c == ':'; }

// The literal and what the scan made of it.
struct refused_literal {
    const char* text;            // the literal, as loaded
    std::size_t length;          // its characters
    val_util::scan_status status;
    std::size_t position;        // where the scan stood
    int ended_by;                // the code after it, input_end or field_end
};

// Takes a refused literal; gives the reason and the index of the wrong
// character in it (`length` or past it for the code that ended it).
inline std::size_t describe(const refused_literal& literal, reason_text& reason) {
    const char* const text = literal.text;
    const std::size_t length = literal.length;
    if (literal.status == val_util::scan_status::OUT_OF_RANGE) {
        reason.add(integer_messages::out_of_range);
        return 0;
    }
    if (literal.status == val_util::scan_status::DANGLING_UNDERSCORE && literal.position > 0) {
        reason.add(integer_messages::dangling_underscore);
        return literal.position - 1;
    }
    std::size_t at = literal.position;
    // A sign with no digit after it: what is wrong is what came instead of
    // the digit ("-x": the "x").
    if (at < length && (text[at] == '+' || text[at] == '-') && at + 1 >= length) {
        reason.add(integer_messages::unexpected);
        add_character(reason, literal.ended_by);
        return at + 1;
    }
    if (at < length && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at >= length) {
        reason.add(integer_messages::unexpected);
        add_character(reason, literal.ended_by);
        return at;
    }
    // The first base mark, if any: the numeral before it is the base.
    std::size_t mark = 0;
    while (mark < length && !is_base_mark(text[mark]))
        ++mark;
    const bool starts_numeral = at == 0 || text[at - 1] == '+' || text[at - 1] == '-';
    if (mark < length && at < mark && starts_numeral && is_decimal_digit(text[at])) {
        // "17#1#": the base as written, "17".
        reason.add(integer_messages::base_is);
        reason.add(std::string_view(text + at, std::min(mark - at, longest_base_shown)));
        reason.add(integer_messages::base_outside);
        return at;
    }
    if (mark < length && at > mark && val_util::code_digit_value(static_cast<unsigned char>(text[at])) < 16) {
        // A digit of the based part: the base, within 2 to 16 since the
        // scan took it, is the digits before the mark.
        unsigned base = 0;
        for (std::size_t index = 0; index < mark; ++index)
            if (is_decimal_digit(text[index]))
                base = base * 10 + static_cast<unsigned>(text[index] - '0');
        reason.add(integer_messages::digit_is);
        add_character(reason, static_cast<unsigned char>(text[at]));
        reason.add(integer_messages::digit_outside);
        reason.add_number(base);
        return at;
    }
    reason.add(integer_messages::unexpected);
    add_character(reason, static_cast<unsigned char>(text[at]));
    return at;
}

}  // namespace text_io::refusal
