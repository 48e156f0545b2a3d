// The character primitives of the text files, and the ending of a file's
// open last line that closing runs: the layers of the text files and the
// integer loaders use them, a program does not (it reads and writes with
// get, look_ahead, put and the line operations, "text_io/text_io.hpp").
#pragma once

#include "text_io/file_type.hpp"

namespace text_io {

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
