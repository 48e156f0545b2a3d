// Replacement platform calls for tests, installed for one scope through
// the platform seam (platform/stream.hpp). For tests that link the
// platform seam (platform_stream), as the code under test does.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/stream.hpp"

namespace test_support {

// Installs `replacements` for the life of the object (a null member keeps
// the platform's own call), and puts back what was installed before it
// when it ends, whichever way the scope is left. The calls stay the
// object's own: calls() changes them while they are installed.
//
//     const test_support::installed_platform_calls no_seek(
//         {.seek = [](runtime::platform::stream, long) { return false; }});
class installed_platform_calls {
public:
    explicit installed_platform_calls(const runtime::platform::calls& replacements)
        : calls_(replacements), previous_(runtime::platform::install(&calls_)) {}
    ~installed_platform_calls() { runtime::platform::install(previous_); }
    installed_platform_calls(const installed_platform_calls&) = delete;
    installed_platform_calls& operator=(const installed_platform_calls&) = delete;

    runtime::platform::calls& calls() { return calls_; }

private:
    runtime::platform::calls calls_;
    const runtime::platform::calls* previous_;
};

// Platform calls that record what reaches the streams and fail on demand,
// for one scope: block writes and character writes are recorded and passed
// on, and the calls that `state()` names fail. The state starts afresh with
// each object.
class recording_platform {
public:
    struct log {
        std::vector<std::size_t> block_writes;           // size of each block
        std::vector<runtime::platform::stream> character_writes;  // stream of each fputc
        int fail_fwrite_from = 0;  // block writes from this one (1-based) fail
        bool fail_fputc = false;
        bool fail_ungetc = false;
        bool fgetc_gives_end = false;  // fgetc gives -1 without reading
        int ferror_result = -1;        // -1: the real ferror
    };

    recording_platform() { state() = {}; }

    // The calls are plain functions, so what they record and what makes
    // them fail lives here, one for all objects.
    static log& state() {
        static log the_log;
        return the_log;
    }

private:
    static std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              runtime::platform::stream s) {
        state().block_writes.push_back(size * count);
        const int number = static_cast<int>(state().block_writes.size());
        if (state().fail_fwrite_from != 0 && number >= state().fail_fwrite_from)
            return 0;
        return fwrite_unlocked(data, size, count, s);
    }
    static int fputc(int c, runtime::platform::stream s) {
        state().character_writes.push_back(s);
        return state().fail_fputc ? -1 : putc_unlocked(c, s);
    }
    static int ungetc(int c, runtime::platform::stream s) {
        return state().fail_ungetc ? -1 : std::ungetc(c, s);
    }
    static int fgetc(runtime::platform::stream s) { return state().fgetc_gives_end ? -1 : getc_unlocked(s); }
    static int ferror(runtime::platform::stream s) {
        return state().ferror_result >= 0 ? state().ferror_result : ferror_unlocked(s);
    }

    installed_platform_calls installed_{{.fgetc = &fgetc,
                                         .ungetc = &ungetc,
                                         .fputc = &fputc,
                                         .fwrite = &fwrite,
                                         .ferror = &ferror}};
};

}  // namespace test_support
