// Text files of a test's own: a text file record (Text_AFCB) over a fresh
// temporary disk file or a pipe, set up as start-up sets up a standard file
// (counters at 1, the regular-file test made on the stream), and a scope in
// which one of them is the current input or output. Link
// test_support_text_files.
#pragma once

#include <atomic>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text_io/character_primitives.hpp"
#include "text_io/text_afcb.hpp"
#include "text_io/text_io.hpp"

namespace test_support {

enum class stream_kind { disk, pipe };

// Where a table row runs: a disk file has page marks, a pipe has none (an
// FF is a character there); most rows hold for both.
enum class on { disk, pipe, both };

inline std::vector<stream_kind> kinds(on where) {
    switch (where) {
    case on::disk: return {stream_kind::disk};
    case on::pipe: return {stream_kind::pipe};
    case on::both: break;
    }
    return {stream_kind::disk, stream_kind::pipe};
}

inline const char* kind_name(stream_kind kind) {
    return kind == stream_kind::disk ? "disk file" : "pipe";
}

// Everything still to be read, through the character primitives: what a
// record keeps read ahead comes first, as any later read sees it.
inline std::string rest_of(text_io::file_type file) {
    std::string left;
    for (int code = text_io::getc(file); code != -1; code = text_io::getc(file))
        left.push_back(static_cast<char>(code));
    return left;
}

class text_file {
public:
    // An input file over `content`: a disk file holding it and standing at
    // its start, or a pipe holding it, then the end of input. The whole
    // content goes into the pipe before anything reads it, so it must fit
    // the pipe's buffer (64 KiB).
    explicit text_file(std::string_view content, stream_kind kind = stream_kind::disk);

    // A disk file open in `mode`, holding `content` and standing at its
    // start.
    explicit text_file(text_io::file_mode mode, std::string_view content = {});

    ~text_file();
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;

    text_io::file_type handle() { return &record; }

    // Everything the disk file holds now, the record's writes flushed; the
    // stream's position is left alone.
    std::string contents();

    // Everything not yet read from the stream, a pushed-back character
    // first, read straight from the stream (past the record): the stream
    // is at its end afterwards.
    std::string rest();

private:
    std::FILE* stream_;

public:
    text_io::Text_AFCB record;
};

// The largest value of a page, line or column counter: a step past it is
// refused, and the counter keeps this value.
inline constexpr text_io::count counter_limit = 2147483647;

// Where a text file record stands: its page, line and column counters.
struct position {
    text_io::count page = 1;
    text_io::count line = 1;
    text_io::count col = 1;

    friend bool operator==(const position&, const position&) = default;
    friend std::ostream& operator<<(std::ostream& out, const position& at) {
        return out << "page " << at.page << ", line " << at.line << ", col " << at.col;
    }
};

inline position position_of(const text_io::Text_AFCB& record) {
    return {record.page, record.line, record.col};
}

// Sets the record's counters, as if reads or writes had brought it there.
inline void place_at(text_io::Text_AFCB& record, const position& at) {
    record.page = at.page;
    record.line = at.line;
    record.col = at.col;
}

// Makes `file` the current input, output or error file (whichever
// `current` names) for one scope, and puts back the one before.
class current_file {
public:
    current_file(std::atomic<text_io::file_type>& current, text_io::file_type file)
        : current_(current), previous_(current) {
        current_ = file;
    }
    ~current_file() { current_ = previous_; }
    current_file(const current_file&) = delete;
    current_file& operator=(const current_file&) = delete;

private:
    std::atomic<text_io::file_type>& current_;
    text_io::file_type previous_;
};

}  // namespace test_support
