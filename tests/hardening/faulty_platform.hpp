// Platform calls that fail on purpose: the real calls, except one chosen
// call, which fails the way the platform reports such a failure.
#pragma once

#include <string_view>

namespace faulty_platform {

// The platform calls that can fail on the road of a dialogue.
enum class call_kind { fgetc, ungetc, fputc, fwrite, write_all };

inline constexpr call_kind all_call_kinds[] = {call_kind::fgetc, call_kind::ungetc,
                                               call_kind::fputc, call_kind::fwrite,
                                               call_kind::write_all};

constexpr std::string_view name_of(call_kind kind) {
    switch (kind) {
    case call_kind::fgetc: return "fgetc";
    case call_kind::ungetc: return "ungetc";
    case call_kind::fputc: return "fputc";
    case call_kind::fwrite: return "fwrite";
    case call_kind::write_all: return "write_all";
    }
    return "?";
}

// Takes a name as name_of gives it; false for any other text.
bool kind_named(std::string_view name, call_kind& kind);

// Installs replacement calls through the platform seam. Calls of each kind
// are counted from 1 over all streams; the `nth` call of `kind` fails and
// every other call is the platform's own:
//   fgetc   reads nothing, gives -1 and sets the stream's error indicator
//           (a read error)
//   ungetc  pushes nothing back and gives -1 (the push-back refused)
//   fputc   writes nothing and gives -1
//   fwrite  writes the first half of the block and gives 0 items (a short
//           write: the stream took part of the block, not all of it)
//   write_all  writes nothing and gives false (the termination report lost)
// An `nth` of 0, or one past the calls made, fails nothing.
void install(call_kind kind, long nth);

}  // namespace faulty_platform
