// The character layer's own failure messages, each named once here. A place
// tag ("a-textio:409": a unit and a line) is what a report shows and what a
// caller compares for the failure, fixed here byte for byte. The other operations of the
// layer take the messages of the operation that calls them as arguments.
#pragma once

#include <string_view>

namespace text_io::characters::messages {

// Reading as get of a character reads: get itself, and the skip before a
// number.
inline constexpr std::string_view end_of_input = "a-textio:409";
// A read error there, and in getc, the primitive read.
inline constexpr std::string_view read_error = "a-textio:778";

// The reasons, in plain words, that a failure of an operation on a file
// carries beside its message (failures::failure::reason()). The text layer
// says why an operation failed with these, whatever its message.
inline constexpr std::string_view end_of_input_reason = "end of input";
inline constexpr std::string_view read_error_reason = "could not read";
inline constexpr std::string_view push_back_refused_reason = "could not put a character back";

// The unit that the text layer's failed checks name, formed by the failure
// layer with the check's text: "a-textio overflow check failed" for a
// counter pushed past its largest value, "a-textio:901 explicit raise" for
// a spacing below 1.
inline constexpr const char* checks_unit = "a-textio";

}  // namespace text_io::characters::messages
