// The integer layer's failure messages, each named once here and used by
// name at every place that raises it. The place tags ("a-tigeau:59") are
// what reports and callers have always seen for these failures, kept byte
// for byte. The skip before a number reports the end of the input and a
// read error as the character get does, with the character layer's
// messages (characters/messages.hpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace integer_messages {

inline constexpr std::string_view read_error = "a-tigeau:101";         // a loader's read
inline constexpr std::string_view push_back_refused = "a-tigeau:471";  // a loader's push-back
inline constexpr std::string_view unused_text = "a-tigeau:59";         // width 0
inline constexpr std::string_view unused_field_text = "a-tigeau:64";   // width above 0
inline constexpr std::string_view empty_field = "a-tigeau:452";
inline constexpr std::string_view image_longer_than_line = "a-tigeau:83";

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

}  // namespace integer_messages
