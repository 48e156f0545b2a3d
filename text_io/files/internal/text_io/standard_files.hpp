// The standard files' records, their fixed handles and the current files,
// as the layers of the text files and the run-time's start-up see them, and
// the text layer's start-up. A program reaches the same files through
// standard_input(), current_output() and the others
// ("text_io/files_by_name.hpp").
#pragma once

#include <atomic>
#include <string_view>

#include "failures/failure.hpp"
#include "text_io/file_type.hpp"
#include "text_io/text_afcb.hpp"

namespace text_io {

// The records of the three standard files: static for the whole run.
extern Text_AFCB standard_in_afcb;
extern Text_AFCB standard_out_afcb;
extern Text_AFCB standard_err_afcb;

// Fixed handles of the three standard files, valid from program load.
extern file_type const standard_in;
extern file_type const standard_out;
extern file_type const standard_err;

// The current files: null until start-up, the standard files from then on
// unless set_input, set_output or set_error ("text_io/files_by_name.hpp")
// change them; null again once the file that is current is closed. Atomic,
// as any thread may read or set them: an operation without a file argument
// takes the file that is current as it starts.
extern std::atomic<file_type> current_in;
extern std::atomic<file_type> current_out;
extern std::atomic<file_type> current_err;

// The text layer's start-up, once (later calls do nothing): the closing of
// the open files registered with the shut-down, the current files set, the
// three standard files set up over the platform's standard streams, chained
// (standard input, output, error), standard error made unbuffered, and
// standard output too on a terminal, elsewhere left with the C library's
// buffer and written out wherever something may wait on it (see
// write_out); the ending of their open lines registered for an end of the
// run by a signal. Standard input's lines end as `input_line_ends` says
// (text_io::line_end; its form is then "line_end=crlf" for crlf), the
// other two's with LF alone.
void open_standard_files(line_end input_line_ends = line_end::lf);

// Takes a record; writes out what its stream holds when it keeps written
// bytes for a reader (standard output off a terminal: tracks_unwritten),
// else does nothing. A write-out that fails forgets the bytes, as an
// unbuffered write would have lost them, and raises DEVICE_ERROR with the
// message of the first operation whose bytes they were. Standard output is
// written out before its input stream asks for more input (so before the
// program may wait for it), before each write to standard error, when it
// is closed (the shut-down, at every end of the run) and at flush.
void write_out(Text_AFCB& file);

// write_out, when no other thread holds `file` for longer than an
// operation takes; else nothing. For an operation on another file that
// writes out standard output first (a write to standard error, a read that
// may wait): it must not wait for a thread that holds standard output and
// waits for the file this operation holds.
void write_out_if_free(Text_AFCB& file);

// write_out's writing alone, for an operation that raises its own failure
// (flush): gives 0, or the platform's error value, the bytes forgotten.
int write_out_held(Text_AFCB& file);

// The reason a failed write to `file` gives, from the platform's error
// value: for standard output whose reader has gone (EPIPE), the mark that
// reader_of_standard_output_gone finds; otherwise "could not write".
std::string_view write_failure_reason(const Text_AFCB& file, int error);

// True for a failure raised because the reader of standard output has
// gone. The run's end takes such a failure that no handler took as a C
// program's end by the broken-pipe signal: no report.
bool reader_of_standard_output_gone(const failures::failure& failed);

}  // namespace text_io
