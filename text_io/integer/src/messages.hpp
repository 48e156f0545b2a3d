// The integer layer's failure messages, each named once here and used by
// name at every place that raises it. The initial skip reports the end of
// the input and a read error as the character get does, with the text
// files' own messages (files/src/messages.hpp); the messages of Integer's
// instance, raised from the public header, are named there.
#pragma once

#include <string_view>

namespace integer_messages {

inline constexpr std::string_view read_error = "a-tigeau:101";         // a loader's read
inline constexpr std::string_view push_back_refused = "a-tigeau:471";  // a loader's push-back
inline constexpr std::string_view unused_text = "a-tigeau:59";         // width 0
inline constexpr std::string_view unused_field_text = "a-tigeau:64";   // width above 0
inline constexpr std::string_view before_line_mark = "a-tigeau:369";   // width above 0
inline constexpr std::string_view empty_field = "a-tigeau:452";
inline constexpr std::string_view image_longer_than_line = "a-tigeau:83";

// A literal the scan refuses, for the instances other than Integer's.
inline constexpr std::string_view not_a_number_with_file = "a-tiinio:69";
inline constexpr std::string_view not_a_number_on_current_in = "a-tiinio:89";

}  // namespace integer_messages
