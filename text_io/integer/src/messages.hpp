// The integer layer's failure messages, each named once here and used by
// name at every place that raises it. A place tag ("a-tigeau:59": a unit
// and a line) is what a report shows and what a caller compares for the
// failure, fixed here byte for byte. The skip before a number reports the end of the input and a
// read error as the character get does, with the character layer's
// messages (characters/messages.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace text_io::integer_messages {

inline constexpr std::string_view read_error = "a-tigeau:101";         // a loader's read
inline constexpr std::string_view push_back_refused = "a-tigeau:471";  // a loader's push-back
inline constexpr std::string_view unused_text = "a-tigeau:59";         // width 0
inline constexpr std::string_view unused_field_text = "a-tigeau:64";   // width above 0
inline constexpr std::string_view empty_field = "a-tigeau:452";
inline constexpr std::string_view image_longer_than_line = "a-tigeau:83";

// The reads from and writes to memory speak plain words, as they have no
// history of place tags to keep. A read names the place in the string by
// its position, counted from 1: `<prefix><position><string_place>`, e.g.
// "not a number at position 3 of the string".
inline constexpr std::string_view no_number_in_string =
    "no number in the string, only blanks or nothing";       // END_ERROR
inline constexpr std::string_view not_a_number_at = "not a number at position ";  // DATA_ERROR
inline constexpr std::string_view out_of_range_at =
    "number out of range at position ";  // DATA_ERROR: a literal the type cannot hold
inline constexpr std::string_view too_long_at =
    "number longer than 255 characters at position ";  // DATA_ERROR
inline constexpr std::string_view sign_before_unsigned_at =
    "sign before an unsigned number at position ";  // DATA_ERROR: "+" or "-" there
inline constexpr std::string_view string_place = " of the string";
inline constexpr std::string_view image_longer_than_buffer =
    "the image is longer than the buffer";  // LAYOUT_ERROR, nothing written

// The reasons, in plain words, that a failed read carries beside its
// message (failures::failure::reason()), from a file and from a string
// alike: what is wrong with the literal, pointing at the character that is.
// A character is shown between single quotes ("unexpected 'x'"), or named
// when it does not show: "unexpected carriage return".
inline constexpr std::string_view unexpected = "unexpected ";
inline constexpr std::string_view named_line_mark = "end of line";
inline constexpr std::string_view named_carriage_return = "carriage return";
// Added to "unexpected carriage return" from a file whose lines end with
// LF alone: what reads the file's CR LF line ends as line marks.
inline constexpr std::string_view line_end_hint =
    " (open with \"line_end=crlf\" to read CR LF line ends)";
inline constexpr std::string_view named_blank = "blank";
inline constexpr std::string_view named_tab = "tab";
inline constexpr std::string_view named_page_mark = "form feed";
inline constexpr std::string_view named_end_of_input = "end of input";
inline constexpr std::string_view named_end_of_field = "end of the field";
inline constexpr std::string_view named_other = "character ";  // then its code, "character 200"
// "base 17 is outside 2 to 16"
inline constexpr std::string_view base_is = "base ";
inline constexpr std::string_view base_outside = " is outside 2 to 16";
// "digit '2' is outside base 2"
inline constexpr std::string_view digit_is = "digit ";
inline constexpr std::string_view digit_outside = " is outside base ";
inline constexpr std::string_view dangling_underscore = "'_' not followed by a digit";
inline constexpr std::string_view out_of_range = "number out of range";
inline constexpr std::string_view too_long = "number longer than 255 characters";
inline constexpr std::string_view sign_before_unsigned = "sign before an unsigned number";
inline constexpr std::string_view count_past_largest = "page, line or column past 2147483647";
inline constexpr std::string_view blank_field = "only blanks in the field";        // END_ERROR
inline constexpr std::string_view no_number = "only blanks or nothing";            // END_ERROR
inline constexpr std::string_view longer_than_line = "number longer than the line";  // LAYOUT_ERROR

// The unsigned instances', one for both forms, in plain words as they have
// no history of place tags: the range that a literal with a sign, one that
// does not scan and one too large all miss. One per width, whatever the
// type's name (unsigned long and unsigned long long alike, for 64 bits).
template <std::size_t Bytes>
struct not_an_unsigned_number;

template <>
struct not_an_unsigned_number<1> {
    static constexpr std::string_view text = "not a number from 0 to 255";
};

template <>
struct not_an_unsigned_number<2> {
    static constexpr std::string_view text = "not a number from 0 to 65535";
};

template <>
struct not_an_unsigned_number<4> {
    static constexpr std::string_view text = "not a number from 0 to 4294967295";
};

template <>
struct not_an_unsigned_number<8> {
    static constexpr std::string_view text = "not a number from 0 to 18446744073709551615";
};

// The DATA_ERROR of a get whose literal does not scan or does not fit the
// type: one message for the form with a file, one for the form on
// current_in.
template <class Num>
struct not_a_number {
    static constexpr std::string_view with_file = "a-tiinio:69";
    static constexpr std::string_view on_current_in = "a-tiinio:89";
};

// The 32-bit instance's, the one integer_text_io presents, end with the
// place of that instance, as they always have.
template <>
struct not_a_number<std::int32_t> {
    static constexpr std::string_view with_file = "a-tiinio:69 instantiated at a-inteio:18";
    static constexpr std::string_view on_current_in = "a-tiinio:89 instantiated at a-inteio:18";
};

template <class Num>
    requires std::is_unsigned_v<Num>
struct not_a_number<Num> {
    static constexpr std::string_view with_file = not_an_unsigned_number<sizeof(Num)>::text;
    static constexpr std::string_view on_current_in = with_file;
};

}  // namespace text_io::integer_messages
