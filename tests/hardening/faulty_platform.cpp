/*
 * Routes the runtime's stream calls through wrappers that can fake one failure. A wrapper for a
 * countable call first asks fails_now, which advances that kind's count and picks out the chosen
 * call; otherwise the real call runs. The target and the counts are plain process-wide state, set
 * up by install.
 */
#include "faulty_platform.hpp"

#include <cstdio>
#include <iterator>

#include "platform/stream.hpp"
#include "test_support/platform_calls.hpp"

namespace faulty_platform {
namespace {

call_kind failing_kind = call_kind::fgetc;
long failing_call = 0;
// Indexed by the enumerator's value, so all_call_kinds must list every kind.
long calls_made[std::size(all_call_kinds)] = {};
// The stream whose read was made to fail: its error indicator stays set,
// as a real read error leaves it.
runtime::platform::stream failed_reader = nullptr;

bool fails_now(call_kind kind) {
    // Counting comes before the comparison, so the first call is 1 and a target of 0 never
    // matches.
    const long call = ++calls_made[static_cast<int>(kind)];
    return kind == failing_kind && call == failing_call;
}

int faulty_fgetc(runtime::platform::stream s) {
    if (fails_now(call_kind::fgetc)) {
        failed_reader = s;
        return EOF;
    }
    return getc_unlocked(s);
}

int faulty_ferror(runtime::platform::stream s) {
    // A faked read error never touches the real stream, so its own indicator alone would make the
    // failure look like end of input.
    return s == failed_reader || ferror_unlocked(s) != 0 ? 1 : 0;
}

int faulty_ungetc(int c, runtime::platform::stream s) {
    if (fails_now(call_kind::ungetc))
        return EOF;
    return std::ungetc(c, s);
}

int faulty_fputc(int c, runtime::platform::stream s) {
    if (fails_now(call_kind::fputc))
        return EOF;
    return putc_unlocked(c, s);
}

std::size_t faulty_fwrite(const void* data, std::size_t size, std::size_t count,
                          runtime::platform::stream s) {
    if (fails_now(call_kind::fwrite)) {
        // Integer division rounds down: a block of 7 bytes leaves 3 written, a block of 1 leaves
        // none.
        const std::size_t part = size * count / 2;
        if (part != 0)
            static_cast<void>(fwrite_unlocked(data, part, 1, s));
        return 0;
    }
    return fwrite_unlocked(data, size, count, s);
}

bool faulty_write_all(runtime::platform::stream s, const void* data, std::size_t size) {
    if (fails_now(call_kind::write_all))
        return false;
    // The platform's own write, these replacements set aside while it runs.
    const test_support::installed_platform_calls real({});
    return runtime::platform::write_all(s, data, size);
}

const runtime::platform::calls replacements = [] {
    runtime::platform::calls calls;
    calls.fgetc = faulty_fgetc;
    calls.ungetc = faulty_ungetc;
    calls.fputc = faulty_fputc;
    calls.fwrite = faulty_fwrite;
    calls.ferror = faulty_ferror;
    calls.write_all = faulty_write_all;
    return calls;
}();

}  // namespace

bool kind_named(std::string_view name, call_kind& kind) {
    for (call_kind candidate : all_call_kinds) {
        if (name_of(candidate) == name) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// The counts are not reset here, so a second install goes on from the calls already made.
void install(call_kind kind, long nth) {
    failing_kind = kind;
    failing_call = nth;
    runtime::platform::install(&replacements);
}

}  // namespace faulty_platform
