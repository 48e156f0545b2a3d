// The text layer (text_io): the standard files as line-oriented text files,
// with page, line and column accounting.
//
// Operations without a file argument read `current_in` or write
// `current_out`. Every failure is raised through the failure layer with the
// kind and the placed message the layer documents per operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text_io/file_control_block.hpp"

namespace text_io {

using count = std::int32_t;           // 0 .. 2147483647
using positive_count = std::int32_t;  // 1 .. 2147483647

// A text file's record: the file record with the page, line and column
// accounting of a line-oriented text file. Constant-initialized, so the
// static standard records need no constructor at start-up.
class Text_AFCB final : public file_io::AFCB {
public:
    constexpr Text_AFCB() = default;

    // Takes room for `length` elements; reads through getc until it is full
    // or the input ends, and gives in `last` the number of elements read.
    // Raises as check_read_status and getc do. Counters are not kept.
    void read(unsigned char* item, std::size_t length, std::size_t& last) override;
    // Takes `length` elements; writes them in one block. Raises as
    // check_write_status and write_buf do. Counters are not kept.
    void write(const unsigned char* item, std::size_t length) override;
    // No file is opened by name here, so no record is ever allocated: null.
    AFCB* afcb_allocate() override;
    // Nothing to release: every record of this program is static.
    void afcb_free() override;
    // The text layer's part of closing: the file stops being the current
    // file it was (input first, then output, then error), then its open last
    // line is ended (terminate_line, and what that raises).
    void afcb_close() override;

    count page = 1;
    count line = 1;
    count col = 1;
    count line_length = 0;  // 0: unbounded
    count page_length = 0;  // 0: unbounded
    Text_AFCB* self_ref = nullptr;
    bool before_line_mark = false;
    bool before_line_page_mark = false;
};

// A file handle; null stands for a file that is not open.
using file_type = Text_AFCB*;

// The records of the three standard files: static for the whole run.
extern Text_AFCB standard_in_afcb;
extern Text_AFCB standard_out_afcb;
extern Text_AFCB standard_err_afcb;

// Fixed handles of the three standard files, valid from program load.
extern file_type const standard_in;
extern file_type const standard_out;
extern file_type const standard_err;

// The current files: null until start-up, the standard files from then on,
// null again once the shut-down has closed them.
extern file_type current_in;
extern file_type current_out;
extern file_type current_err;

// Start-up, once (later calls do nothing): file_io's start-up, then the
// current files set, the three standard files set up over the platform's
// standard streams, chained (standard input, output, error) and standard
// output and error made unbuffered.
void initialize();

// Output. Each takes a file (or writes current_out) and first raises
// STATUS_ERROR "s-fileio:187" for a null handle and MODE_ERROR
// "s-fileio:189" for a file of mode IN_FILE. A counter pushed past
// 2147483647 raises CONSTRAINT_ERROR "a-textio overflow check failed".

// Writes one byte; col goes up by one, whatever the byte (a line mark
// written this way is a column). A failed write: DEVICE_ERROR
// "a-textio:1052" (with a file) or "a-textio:1069" (on current_out).
void put(file_type file, char item);
void put(char item);
// Writes the string in one block; col goes up by its length. An empty
// string writes nothing. A failed write: DEVICE_ERROR "s-fileio:1083".
void put(file_type file, std::string_view item);
void put(std::string_view item);
// Writes the string and a line mark: up to 512 characters and the mark in
// one block, a longer string as its head and then its last 512 characters
// with the mark. line goes up by one before the last write, col becomes 1.
// A failed write: DEVICE_ERROR "s-fileio:1083".
void put_line(file_type file, std::string_view item);
void put_line(std::string_view item);
// Writes `spacing` line marks, each counted in line; col becomes 1. A
// spacing below 1: CONSTRAINT_ERROR "a-textio:901 explicit raise", before
// any other check. A failed write: DEVICE_ERROR "a-textio:1194".
void new_line(file_type file, positive_count spacing = 1);
void new_line(positive_count spacing = 1);

// Input. Takes a file (or reads current_in); STATUS_ERROR "s-fileio:174"
// for a null handle, MODE_ERROR "s-fileio:176" for a file of mode OUT_FILE
// or APPEND_FILE. Gives the next character: line marks are passed over
// (line up by one, col 1 each), and so are page marks of a regular file
// (page up by one, line 1); col goes up by one for the character given.
// END_ERROR "a-textio:409" at end of input, DEVICE_ERROR "a-textio:778" on a
// read error.
char get(file_type file);
char get();

// Character primitives on the stream alone: no mode check, no counters; a
// file that is not open (null, not yet set up, or closed) raises
// STATUS_ERROR "s-fileio:174" (reads) or "s-fileio:187" (putc). Codes are
// 0..255 for a character and -1 for end of input.

// Gives the next code, or -1 at end of input. A read error (end-of-file
// value with the error indicator set): DEVICE_ERROR "a-textio:778".
int getc(file_type file);
// Pushes `code` back to be read next; -1 is not pushed back. One character
// of push-back only. Refused: DEVICE_ERROR "a-textio:1792".
void ungetc(int code, file_type file);
// Gives the next code (or -1) and leaves it unread. A read error:
// DEVICE_ERROR "a-textio:962"; the push-back refused: DEVICE_ERROR
// "a-textio:967".
int nextc(file_type file);
// Writes the byte `code`. A failed write: DEVICE_ERROR "a-textio:1194".
void putc(int code, file_type file);

// Takes an open file (STATUS_ERROR "s-fileio:163" for null); ends an open
// last output line with one line mark before the file is closed. Input is
// left alone; an output file other than standard output and error that was
// never written gets one line mark. Raises as new_line does.
void terminate_line(file_type file);

}  // namespace text_io
