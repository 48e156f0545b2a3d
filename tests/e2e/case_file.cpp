/*
 * Reads the text of a dialogue case into the bytes of three streams and the settings of a run, and
 * writes bytes back in the same notation. parse_case takes the text a line at a time and passes
 * what follows a leading "|" to content_bytes, which undoes the escapes; the bytes are added to
 * the section opened last. The first error ends the parse, and its message carries the line
 * number. render_bytes goes the other way: its lines, put under a section header, parse to the
 * bytes it was given.
 */
#include "case_file.hpp"

#include <cctype>
#include <cstdio>
#include <string>

namespace e2e {
namespace {

struct content_error {
    std::string what;
};

// Takes digits of either case; -1 marks anything else, so callers must test the sign before they
// do sums with the result.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of one content line, the leading "|" already taken off.
std::optional<std::string> content_bytes(std::string_view line, std::string& error) {
    // Only the last character is the mark, so $ and & need no escape elsewhere: "a$$" gives "a$"
    // and a line mark. The mark comes off before the escapes are read, which makes "a\$" an error,
    // not an escaped dollar.
    if (line.empty() || (line.back() != '$' && line.back() != '&')) {
        error = "a content line must end with $ (line mark) or & (no line mark)";
        return std::nullopt;
    }
    const bool line_mark = line.back() == '$';
    line.remove_suffix(1);
    std::string bytes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            bytes += line[i];
            continue;
        }
        if (++i == line.size()) {
            error = "a backslash before the line's end";
            return std::nullopt;
        }
        switch (line[i]) {
        case '\\': bytes += '\\'; break;
        case 't': bytes += '\t'; break;
        case 'r': bytes += '\r'; break;
        case 'f': bytes += '\f'; break;
        case 'x': {
            // A digit past the end counts as -1, so a cut-off "\x4" fails like a wrong digit. For
            // "\x41" the sum is 4 * 16 + 1 = 65, the letter A.
            const int high = i + 1 < line.size() ? hex_value(line[i + 1]) : -1;
            const int low = i + 2 < line.size() ? hex_value(line[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return std::nullopt;
            }
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        case '{': {
            // In "\{3}a" the brace is at 1 and close is 3, so the character at 4 is added three
            // times and i ends on it; the loop then steps past. That character is taken as it
            // stands, even a backslash: "\{2}\" gives two.
            const std::size_t close = line.find('}', i);
            if (close == std::string_view::npos || close == i + 1 || close + 1 >= line.size()) {
                error = "\\{N}c needs a count and a character";
                return std::nullopt;
            }
            std::size_t times = 0;
            for (std::size_t d = i + 1; d < close; ++d) {
                if (!std::isdigit(static_cast<unsigned char>(line[d]))) {
                    error = "\\{N}c needs a decimal count";
                    return std::nullopt;
                }
                times = times * 10 + static_cast<std::size_t>(line[d] - '0');
            }
            bytes.append(times, line[close + 1]);
            i = close + 1;
            break;
        }
        default:
            error = std::string("unknown escape \\") + line[i];
            return std::nullopt;
        }
    }
    if (line_mark)
        bytes += '\n';
    return bytes;
}

}  // namespace

parse_result parse_case(std::string_view text) {
    dialogue_case result;
    // Points into result, so result must stay in place until the loop is done. Settings, blank
    // lines and # lines leave it alone: content after them still goes to the same section.
    std::string* section = nullptr;
    bool seen_stdin = false, seen_stdout = false, seen_stderr = false, seen_status = false;
    int line_number = 0;
    auto fail = [&](const std::string& what) {
        return parse_result{std::nullopt, "line " + std::to_string(line_number) + ": " + what};
    };

    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line mark is taken too, and text is then emptied, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;

        // Tested before blank and # lines, so content may itself begin with "#" or be empty, as in
        // "|$".
        if (!line.empty() && line.front() == '|') {
            if (section == nullptr)
                return fail("a content line before any section header");
            std::string error;
            const std::optional<std::string> bytes = content_bytes(line.substr(1), error);
            if (!bytes)
                return fail(error);
            *section += *bytes;
            continue;
        }
        if (line.empty() || line.front() == '#')
            continue;

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return fail("expected a header, a setting or a content line");
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        // Only leading spaces are dropped; a trailing one stays in the value and makes a setting
        // such as "status: 0 " fail.
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);

        if (key == "stdin" || key == "stdout" || key == "stderr") {
            if (!value.empty())
                return fail("a section header takes no value");
            bool& seen = key == "stdin" ? seen_stdin : key == "stdout" ? seen_stdout : seen_stderr;
            if (seen)
                return fail("a second " + std::string(key) + " section");
            seen = true;
            section = key == "stdin"    ? &result.stdin_bytes
                      : key == "stdout" ? &result.stdout_bytes
                                        : &result.stderr_bytes;
        } else if (key == "input") {
            if (value == "pipe")
                result.input_as = test_support::input_kind::pipe;
            else if (value == "file")
                result.input_as = test_support::input_kind::regular_file;
            else if (value == "closed")
                result.input_as = test_support::input_kind::closed;
            else
                return fail("input is pipe, file or closed");
        } else if (key == "output") {
            if (value == "captured")
                result.output_refused = false;
            else if (value == "full")
                result.output_refused = true;
            else
                return fail("output is captured or full");
        } else if (key == "status") {
            // At most three digits reach std::stoi, so it can neither throw nor overflow; 256 to
            // 999 are turned away after it.
            if (value.empty() || value.size() > 3 ||
                value.find_first_not_of("0123456789") != std::string_view::npos)
                return fail("status is a number from 0 to 255");
            result.exit_status = std::stoi(std::string(value));
            if (result.exit_status > 255)
                return fail("status is a number from 0 to 255");
            seen_status = true;
        } else {
            return fail("unknown setting " + std::string(key));
        }
    }
    // Found only at the end of the text, so these two errors carry the number of the last line, or
    // 0 for an empty text.
    if (!seen_status)
        return fail("no status");
    // A section may be empty, but its header must be there: a case that expects no output has to
    // say so.
    if (!seen_stdin || !seen_stdout || !seen_stderr)
        return fail("stdin, stdout and stderr sections are all required");
    return parse_result{result, {}};
}

// "a\nb" becomes "|a$" and "|b&", each on its own line, and no bytes give no lines. Runs of one
// character are written out in full, never as "\{N}c".
std::string render_bytes(std::string_view bytes) {
    std::string out;
    bool open = false;
    for (const char c : bytes) {
        if (!open) {
            out += '|';
            open = true;
        }
        switch (c) {
        case '\n': out += "$\n"; open = false; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\f': out += "\\f"; break;
        default:
            // The casts keep bytes from 128 up positive where char is signed; without the one
            // below, such a byte would print as more than two digits and be cut off by hex, which
            // holds four characters and the ending null.
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    // Bytes that do not end in a line mark leave a line open; "&" closes it without adding one
    // when it is parsed.
    if (open)
        out += "&\n";
    return out;
}

}  // namespace e2e
