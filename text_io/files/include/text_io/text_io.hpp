// The text layer (text_io): the standard files as line-oriented text files,
// with page, line and column accounting.
//
// Operations without a file argument read `current_in` or write
// `current_out`. Every failure is raised through the failure layer with the
// kind and the placed message the layer documents per operation.
#pragma once

#include <cstdint>
#include <string_view>

#include "text_io/file_control_block.hpp"

namespace text_io {

using count = std::int32_t;           // 0 .. 2147483647
using positive_count = std::int32_t;  // 1 .. 2147483647

// A text file's record.
class Text_AFCB final : public file_io::AFCB {
public:
    constexpr Text_AFCB() = default;

    void read(unsigned char* item, std::size_t length, std::size_t& last) override;
    void write(const unsigned char* item, std::size_t length) override;
    AFCB* afcb_allocate() override;
    void afcb_close() override;
    void afcb_free() override;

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

extern Text_AFCB standard_in_afcb;
extern Text_AFCB standard_out_afcb;
extern Text_AFCB standard_err_afcb;

extern file_type const standard_in;
extern file_type const standard_out;
extern file_type const standard_err;

extern file_type current_in;
extern file_type current_out;
extern file_type current_err;

// Start-up: file_io's, then the three standard files set up, chained
// (standard input, output, error) and standard output and error unbuffered.
void initialize();

void put(file_type file, char item);
void put(char item);
void put(file_type file, std::string_view item);
void put(std::string_view item);
void put_line(file_type file, std::string_view item);
void put_line(std::string_view item);
void new_line(file_type file, positive_count spacing = 1);
void new_line(positive_count spacing = 1);

// The next character, line marks (and page marks of a regular file) passed
// over; END_ERROR "a-textio:409" at end of input.
char get(file_type file);
char get();

// Character primitives on the stream alone: no status check, no counters.
int getc(file_type file);             // 0..255, or -1 at end of input
void ungetc(int code, file_type file);  // -1 is not pushed back
int nextc(file_type file);            // the next character, left unread
void putc(int code, file_type file);

// Ends an open last output line before the file is closed.
void terminate_line(file_type file);

}  // namespace text_io
