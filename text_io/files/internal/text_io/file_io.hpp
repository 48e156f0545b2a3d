// The file-independent layer (file_io): the operations on the file record
// AFCB that do not depend on the kind of file: the chain of open files,
// the checks that open every operation, block writes, closing one file and
// closing them all when the run ends.
#pragma once

#include <atomic>
#include <cstddef>

#include "text_io/file_control_block.hpp"

namespace text_io::file_io {

// Head of the chain of open files; the most recently chained file first.
extern AFCB* open_files;

// Takes an open file not in the chain; puts it at the head of open_files,
// so that the shut-down closes it (its open last line ended) with the
// standard files. A chained record that ends first leaves the chain as it
// ends; closing it (close) unchains it as well.
void chain_file(AFCB* file);

// Takes an open file; switches its stream to unbuffered mode, so that every
// later write reaches the console at once. Raises nothing.
void make_unbuffered(AFCB* file);

// STATUS_ERROR "s-fileio:163" unless `file` is open.
void check_file_open(const AFCB* file);

// Polling: from a non-waiting get_immediate on a terminal on, the terminal
// stays raw between reads (platform/terminal.hpp), so that the keys typed
// between two polls are neither echoed nor edited, until the polled file
// is read in a way that may wait, is closed, or the run ends. This is the
// file polled, or null. Only the text library's own code reads it, so it
// is hidden from other libraries: a read then tests it in place, with no
// detour through the table of global addresses.
[[gnu::visibility("hidden")]] extern std::atomic<const AFCB*> polled_file;

// Whether a file is polled: the one load and branch that every read pays.
inline bool polling() noexcept { return polled_file.load(std::memory_order_relaxed) != nullptr; }

// How far an operation that looks ahead without taking (look_ahead,
// end_of_line, end_of_file) may read before it has its answer.
enum class looking : unsigned char {
    at_next,          // the next character
    past_line_marks,  // the line marks, and the character after them
};

// Out of line, when polling: ends the polling of `file`, if it is the file
// polled, its terminal back in its line mode. A closed file, and a file
// that text_io::end_polling names, end it this way too.
void end_polling(const AFCB* file);
// The same, but only when a look `how` far would wait: when nothing it
// needs is read ahead, kept in the record or held in the stream's buffer.
void end_polling_if_look_waits(const AFCB* file, looking how);

// STATUS_ERROR "s-fileio:174" if null or without a stream; MODE_ERROR "s-fileio:176" if the
// mode is OUT_FILE or APPEND_FILE. The read that follows may wait: if
// `file` is polled, its polling ends first (end_polling), so that what the
// user types is echoed and edited again.
void check_read_status(const AFCB* file);

// The checks of check_read_status for an operation that looks ahead: the
// polling of `file` ends only when its look would wait
// (end_polling_if_look_waits). So a program that polls may look at the
// rest of what came with a key (an escape sequence, say) and go on
// polling.
void check_look_status(const AFCB* file, looking how);

// The checks of check_read_status alone, for get_immediate: a polled
// terminal stays raw for its read.
void check_poll_status(const AFCB* file);

// STATUS_ERROR "s-fileio:187" if null or without a stream; MODE_ERROR "s-fileio:189" if the
// mode is IN_FILE.
void check_write_status(const AFCB* file);

// Writes `size` bytes as one block; DEVICE_ERROR "s-fileio:1083" when the
// block is not written whole. A size of 0 writes nothing.
void write_buf(AFCB* file, const void* data, std::size_t size);

// Takes a handle, passed in and out; STATUS_ERROR "s-fileio:163" for a
// file that is not open. Closes the file (afcb_close, then unchained; the
// platform stream stays open, for the platform to close at exit), and sets
// the handle to null. The record itself is then not open: every operation
// through any handle to it raises as on a null handle, and closing it again
// changes nothing. A failure of afcb_close goes on with the file still open
// and chained. A file opened by name (text_io::create, text_io::open) is
// closed as text_io::close closes it instead: its stream closed and its
// record freed on every path, the handle null even when it raises.
void close(AFCB*& file);

// The clean-up object's finalization: closes every open file, head first
// (files opened by name, newest first, then standard error, standard
// output, standard input). A file whose close fails does not keep the
// others open: each is closed (a standard file or a caller's record whose
// close failed stays open and chained), then the first failure goes on to
// the caller.
void finalize();

// Registers `finalize` with the shut-down, which runs it once, at the
// normal end or before a termination report; and forget_parents_output with
// the platform, for every child that fork makes.
void register_closing();

// In a child that fork made: forgets what the output files held in their
// buffers, the parent's to write, so that no byte is written twice. Made
// by the platform in every such child once register_closing has run.
void forget_parents_output();

}  // namespace text_io::file_io
