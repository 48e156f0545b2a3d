#include "failures/exception_occurrence.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "text_in_place.hpp"

namespace failures {
namespace {

// Appends the characters of `text` up to its NUL, stopping at 200.
void append(exception_occurrence& occurrence, const char* text) {
    while (*text != '\0' && occurrence.msg_length < max_message_length)
        occurrence.msg[occurrence.msg_length++] = *text++;
}

// No what and where: the occurrence is filled for a new failure.
void clear_what_and_where(exception_occurrence& occurrence) {
    occurrence.line = 0;
    occurrence.page = 0;
    occurrence.line_in_page = 0;
    occurrence.col = 0;
    occurrence.position = 0;
    occurrence.file_name_length = 0;
    occurrence.reason_length = 0;
}

// Copies `text` to `to`, which has room for `room` characters, cut to
// them; gives the length copied.
std::int32_t copy_cut(char* to, std::string_view text, std::int32_t room) {
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(room));
    if (length != 0)
        std::memmove(to, text.data(), length);
    return static_cast<std::int32_t>(length);
}

}  // namespace

std::size_t form_reason_and_place(const exception_occurrence& x, char* to) noexcept {
    text_in_place text{to, max_plain_words_length};
    if (x.reason_length == 0)
        return 0;
    text.add(x.reason());
    if (x.line > 0) {
        text.add(", at line ");
        text.add(x.line);
        text.add(", column ");
        text.add(x.col);
        if (x.file_name_length != 0) {
            text.add(" of \"");
            text.add(x.file_name());
            text.add("\"");
        }
    } else if (x.file_name_length != 0) {
        text.add(", file \"");
        text.add(x.file_name());
        text.add("\"");
    } else if (x.position > 0) {
        text.add(", at position ");
        text.add(x.position);
        text.add(" of the string");
    }
    return text.length;
}

void failure_access::form_plain_words(failure& raised) noexcept {
    const exception_occurrence& x = occurrence(raised);
    char* const to = raised.plain_words_;
    std::size_t length = form_reason_and_place(x, to);
    if (length == 0) {
        // No reason: the message, or where there is none the kind's name.
        text_in_place text{to, plain_words_size - 1};
        text.add(x.msg_length != 0 ? x.message() : x.name());
        length = text.length;
    }
    to[length] = '\0';
}

void set_exception_c_msg(exception_occurrence& occurrence, exception_id kind, const char* file,
                         std::int32_t line, const char* text) noexcept {
    occurrence.id = kind;
    occurrence.msg_length = 0;
    clear_what_and_where(occurrence);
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
    set_kind_and_message(occurrence, kind, message);
    clear_what_and_where(occurrence);
}

void set_kind_and_message(exception_occurrence& occurrence, exception_id kind,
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

void set_what_and_where(exception_occurrence& occurrence, const what_and_where& about) noexcept {
    occurrence.line = about.line;
    occurrence.page = about.page;
    occurrence.line_in_page = about.line_in_page;
    occurrence.col = about.col;
    occurrence.position = about.position;
    occurrence.reason_length = copy_cut(occurrence.reason_text, about.reason, max_reason_length);
    const std::string_view name = about.file_name;
    if (name.size() <= static_cast<std::size_t>(max_file_name_length)) {
        occurrence.file_name_length =
            copy_cut(occurrence.file_name_text, name, max_file_name_length);
        return;
    }
    // Too long: the start and the end of the name, the mark between. With
    // 255 places, 126 characters, "..." and 126 characters.
    constexpr std::int32_t mark = static_cast<std::int32_t>(cut_name_mark.size());
    constexpr std::int32_t head = (max_file_name_length - mark) / 2;
    constexpr std::int32_t tail = max_file_name_length - mark - head;
    char* const text = occurrence.file_name_text;
    copy_cut(text, name.substr(0, head), head);
    copy_cut(text + head, cut_name_mark, mark);
    copy_cut(text + head + mark, name.substr(name.size() - tail), tail);
    occurrence.file_name_length = max_file_name_length;
}

void save_occurrence(exception_occurrence& target, const exception_occurrence& source) noexcept {
    if (&target == &source)
        return;  // a copy onto itself changes nothing
    target.id = source.id;
    target.msg_length = source.msg_length;
    std::memcpy(target.msg, source.msg, static_cast<std::size_t>(source.msg_length));
    target.line = source.line;
    target.page = source.page;
    target.line_in_page = source.line_in_page;
    target.col = source.col;
    target.position = source.position;
    target.file_name_length = source.file_name_length;
    std::memcpy(target.file_name_text, source.file_name_text,
                static_cast<std::size_t>(source.file_name_length));
    target.reason_length = source.reason_length;
    std::memcpy(target.reason_text, source.reason_text,
                static_cast<std::size_t>(source.reason_length));
}

exception_id failure::id() const noexcept { return occurrence_of(*this).id; }
std::string_view failure::name() const noexcept { return occurrence_of(*this).name(); }
std::string_view failure::message() const noexcept { return occurrence_of(*this).message(); }
std::string_view failure::file_name() const noexcept { return occurrence_of(*this).file_name(); }
std::int32_t failure::line() const noexcept { return occurrence_of(*this).line; }
std::int32_t failure::page() const noexcept { return occurrence_of(*this).page; }
std::int32_t failure::line_in_page() const noexcept { return occurrence_of(*this).line_in_page; }
std::int32_t failure::col() const noexcept { return occurrence_of(*this).col; }
std::int32_t failure::position() const noexcept { return occurrence_of(*this).position; }
std::string_view failure::reason() const noexcept { return occurrence_of(*this).reason(); }

}  // namespace failures
