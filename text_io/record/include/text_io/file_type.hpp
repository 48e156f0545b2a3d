// The vocabulary of the text files: the handle that stands for one, the
// modes it is opened in, and the counts its page, line and column are given
// in. The handle's record is the text layer's own: a program passes the
// handle to the operations ("text_io/text_io.hpp") and reads the counters
// through col, line and page ("text_io/layout.hpp").
#pragma once

#include <cstdint>

namespace text_io {

// A text file's record, the text layer's own.
class Text_AFCB;

// A file handle; null stands for a file that is not open. Handles come from
// the standard and current files (standard_output(), current_input(), ...),
// from create and open, and from a text_file that owns its file.
using file_type = Text_AFCB*;

// What a text file is opened for: read (IN_FILE), written from its start
// (OUT_FILE) or written at its end (APPEND_FILE). INOUT_FILE, read and
// written at once, is refused by every text file (USE_ERROR).
enum class file_mode : std::uint8_t { IN_FILE = 0, INOUT_FILE = 1, OUT_FILE = 2, APPEND_FILE = 3 };
using enum file_mode;

// How the lines of a text file end. `lf`, the default: a line feed alone
// is a line mark, and a carriage return is an ordinary character. `crlf`:
// a carriage return followed by a line feed is one line mark, read as a
// line feed is (the reads never give the carriage return, and count the
// pair as one mark), and each line mark written is the pair; a carriage
// return that no line feed follows is still an ordinary character. A file
// opened or created with the form "line_end=crlf" has `crlf`, and so does
// standard input when runtime::run's options ask for it.
enum class line_end : std::uint8_t { lf, crlf };

using count = std::int32_t;           // 0 .. 2147483647
using positive_count = std::int32_t;  // 1 .. 2147483647

}  // namespace text_io
