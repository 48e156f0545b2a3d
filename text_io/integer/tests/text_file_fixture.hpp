// Text files of a test's own: a Text_AFCB over a temporary disk file or a
// pipe, holding given input or collecting output, and the outcome of one
// read or write as the caller of get or put sees it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "platform/stream.hpp"
#include "text_io/text_io.hpp"

namespace integer_tests {

enum class stream_kind { disk, pipe };

// A text file over a fresh stream. For input, the stream holds `content`
// and stands at its start; for output it starts empty. The record is set up
// as start-up sets up a standard file: counters 1, the regular-file test
// made on the stream.
class text_file {
public:
    explicit text_file(std::string_view content, stream_kind kind = stream_kind::disk,
                       file_io::file_mode mode = file_io::file_mode::IN_FILE)
        : stream_(holding(content, kind)), record(stream_, mode) {}

    ~text_file() { std::fclose(stream_); }
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;

    // Everything not yet read: a pushed-back character first.
    std::string rest() {
        std::string left;
        for (int code = std::fgetc(stream_); code != EOF; code = std::fgetc(stream_))
            left.push_back(static_cast<char>(code));
        return left;
    }

    // Everything written to a disk file so far.
    std::string written() {
        std::fflush(stream_);
        std::rewind(stream_);
        return rest();
    }

private:
    static std::FILE* holding(std::string_view content, stream_kind kind) {
        std::FILE* stream = nullptr;
        if (kind == stream_kind::disk) {
            stream = std::tmpfile();
            EXPECT_NE(stream, nullptr);
            if (!content.empty()) {
                EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), stream), content.size());
            }
            std::rewind(stream);
        } else {
            // The whole content goes into the pipe before the read end is
            // used, so it must fit the pipe's buffer; the tables do.
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            EXPECT_EQ(::write(ends[1], content.data(), content.size()),
                      static_cast<ssize_t>(content.size()));
            ::close(ends[1]);
            stream = ::fdopen(ends[0], "r");
            EXPECT_NE(stream, nullptr);
        }
        return stream;
    }

    std::FILE* stream_ = nullptr;

public:
    text_io::Text_AFCB record;
};

// What the caller of one read or write saw: a value, or a failure's kind
// and message.
struct outcome {
    bool ok = false;
    std::int64_t value = 0;
    failures::exception_id kind = nullptr;
    std::string message;
};

inline std::string kind_name(failures::exception_id kind) {
    return kind == nullptr ? "no failure" : kind->full_name;
}

// Runs `operation` (which gives the value read, or anything for a write)
// and gives its outcome, with the failure it raised.
template <class Operation>
outcome attempt(Operation operation) {
    try {
        return {true, static_cast<std::int64_t>(operation()), nullptr, {}};
    } catch (const failures::any_other_failure& taken) {
        return {false, 0, taken.id(), std::string(taken.message())};
    }
}

// Expects a failure of `kind` with `message`.
inline void expect_failure(const outcome& seen, failures::exception_data& kind,
                           std::string_view message) {
    EXPECT_FALSE(seen.ok) << "read or wrote " << seen.value;
    EXPECT_EQ(kind_name(seen.kind), kind_name(&kind));
    EXPECT_EQ(seen.message, message);
}

// Shows a line mark, a page mark and the blanks of an input as ⏎, FF, · and
// →, so a failing row prints readably.
inline std::string shown(std::string_view text) {
    if (text.size() > 60) {
        return shown(text.substr(0, 30)) + "...(" + std::to_string(text.size()) +
               " characters)..." + shown(text.substr(text.size() - 10));
    }
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\n': out += "⏎"; break;
        case '\f': out += "<FF>"; break;
        case '\r': out += "<CR>"; break;
        case ' ': out += "·"; break;
        case '\t': out += "→"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace integer_tests
