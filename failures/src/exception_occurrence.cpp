#include "failures/exception_occurrence.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "unhandled.hpp"

namespace failures {
namespace {

// Appends the characters of `text` up to its NUL, stopping at 200.
void append(exception_occurrence& occurrence, const char* text) {
    while (*text != '\0' && occurrence.msg_length < max_message_length)
        occurrence.msg[occurrence.msg_length++] = *text++;
}

}  // namespace

void set_exception_c_msg(exception_occurrence& occurrence, exception_id kind, const char* file,
                         std::int32_t line, const char* text) noexcept {
    occurrence.id = kind;
    occurrence.msg_length = 0;
    append(occurrence, file);

    if (line > 0) {
        // The line goes in whole or not at all: with a 196-character name,
        // ":38" still fits (199); with 198 it would need 201 and is dropped.
        char digits[10];
        int count = 0;
        for (std::int32_t rest = line; rest != 0; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        if (occurrence.msg_length + 1 + count <= max_message_length) {
            occurrence.msg[occurrence.msg_length++] = ':';
            while (count > 0)
                occurrence.msg[occurrence.msg_length++] = digits[--count];
        }
    }

    // The blank before the check text needs room for at least one character
    // after it: at 198 the message takes the blank and one character of the
    // text; at 199 or 200 it takes neither.
    if (text != nullptr && occurrence.msg_length <= max_message_length - 2) {
        occurrence.msg[occurrence.msg_length++] = ' ';
        append(occurrence, text);
    }
}

void set_exception_msg(exception_occurrence& occurrence, exception_id kind,
                       std::string_view message) noexcept {
    const std::size_t length = std::min<std::size_t>(message.size(), max_message_length);
    // An empty message may have no characters at all (a null data pointer),
    // and a message may be the occurrence's own (raised again with the
    // message it holds): copy only something, and allow the overlap.
    if (length != 0)
        std::memmove(occurrence.msg, message.data(), length);
    occurrence.msg_length = static_cast<std::int32_t>(length);
    occurrence.id = kind;
}

void save_occurrence(exception_occurrence& target, const exception_occurrence& source) noexcept {
    if (&target == &source)
        return;  // a copy onto itself changes nothing
    target.id = source.id;
    target.msg_length = source.msg_length;
    std::memcpy(target.msg, source.msg, static_cast<std::size_t>(source.msg_length));
}

// The failure's room holds one occurrence from the record's construction on;
// records are never destroyed field by field (their occurrence is trivial).
const exception_occurrence& occurrence_of(const failure& taken) noexcept {
    return *std::launder(reinterpret_cast<const exception_occurrence*>(taken.occurrence_));
}

exception_occurrence& occurrence_of(failure& taken) noexcept {
    return *std::launder(reinterpret_cast<exception_occurrence*>(taken.occurrence_));
}

failure::failure() noexcept { ::new (occurrence_) exception_occurrence(); }

failure::failure(exception_data& kind, std::string_view message) noexcept {
    // A failure raised before the run-time has started still ends through
    // the termination report, which then says so.
    ensure_unhandled_road();
    set_exception_msg(*::new (occurrence_) exception_occurrence(), &kind, message);
}

exception_id failure::id() const noexcept { return occurrence_of(*this).id; }
std::string_view failure::name() const noexcept { return occurrence_of(*this).name(); }
std::string_view failure::message() const noexcept { return occurrence_of(*this).message(); }

}  // namespace failures
