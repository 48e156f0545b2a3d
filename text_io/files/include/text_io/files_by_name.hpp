// Text files of one's own, opened by name: creating, opening, closing,
// deleting and resetting them, the queries on any text file, and the
// current files that get and put without a file argument use.
//
// A file opened here has a record that the layer allocated and owns: the
// handle that create or open sets refers to it until close (or delete_file,
// or the shut-down) frees it. Copies of the handle then dangle: using one
// is undefined, as using a pointer to freed memory is. Keep one handle per
// file, or let a `text_file` (below) own it. The standard files and records
// over streams of the caller's own are never freed here.
//
// A file opened by name is held where it was found: the layer keeps its
// folder open beside it, so that reset and delete_file act on that file
// whatever the working directory has become since, and after its folder
// was renamed. Every descriptor the layer opens (a file's, its folder's, a
// temporary file's) is closed on exec: a program that the process starts
// inherits none of them. The standard files are left as they are.
//
// Failures name the file in plain words ("cannot open \"notes.txt\": no
// such file or directory"); a file with no name (a record over a stream of
// the caller's own, or a null handle) is "the file".
#pragma once

#include <cstdio>
#include <string_view>
#include <utility>

#include "text_io/file_type.hpp"

namespace text_io {

// Creates the file `name` and opens it in `mode`, as fopen "w" would: a
// missing file is made, an existing one emptied, except in APPEND_FILE,
// which keeps what it holds and writes at its end. IN_FILE makes (or
// empties) the file and reads it. An empty name makes a temporary file,
// with a unique name under $TMPDIR (or /tmp when that is not set), which
// closing the file (or the shut-down) deletes; name() is its path. A
// process that ends without the shut-down (killed by a signal, or by
// std::exit from inside runtime::run) leaves it behind, as it leaves the
// buffers of its files unwritten.
// `form` holds settings separated by a comma, each at most once, or
// nothing for the defaults; form(file) gives it back as it was given.
// The file is buffered as it says: "buffering=full" (the default: written
// out when the buffer is full, on flush and on close), "buffering=line"
// (at every line mark too) or "buffering=none". Its lines end as it says
// (text_io::line_end): "line_end=lf" (the default), or "line_end=crlf",
// for a file whose lines end with CR LF: reading it, each CR LF is one
// line mark (get_line leaves the CR out, end_of_line is true at the CR,
// a number ends there, skip_line passes both, and the counters count the
// pair as one mark), and a CR with no LF after it is an ordinary
// character; writing it, each line mark (put_line, new_line, new_page,
// the end of the last line at close) is written as CR LF. So
// "buffering=line,line_end=crlf" writes out each line with its CR LF. The
// file
// is chained, so the shut-down closes it if the caller does not; `file` is
// set to it. The file, and the folder held beside it, are opened
// close-on-exec: a program started by the process (std::system, a spawn)
// does not inherit them.
// Failures, `file` left as it was and nothing made:
//   STATUS_ERROR `"…/data.txt" is open already`: `file` is open;
//   USE_ERROR for mode INOUT_FILE (a text file is read or written, not
//     both), and for a form other than those above (an unknown setting,
//     or one given twice);
//   NAME_ERROR `cannot create "notes.txt": permission denied` (or the
//     words for whatever the system refused) when the file cannot be made
//     or opened, or its folder cannot be held open beside it (`too many
//     open files`); NAME_ERROR `cannot create a temporary file in "/tmp": …`.
//
// Example:
//
//     #include "text_io/files_by_name.hpp"
//     #include "text_io/text_io.hpp"
//
//     // Writes a two-line report; the file is closed, its last line ended,
//     // even when a put fails.
//     void write_report() {
//         text_io::text_file report;
//         report.create(text_io::OUT_FILE, "report.txt");
//         text_io::put_line(report.handle(), "first line");
//         text_io::put(report.handle(), "second line, ended by close");
//         report.close();  // reports a failure to write the file out
//     }
void create(file_type& file, file_mode mode = OUT_FILE, std::string_view name = "",
            std::string_view form = "");

// Opens the existing file `name` in `mode`: IN_FILE reads it from its
// start, OUT_FILE empties it and writes it, APPEND_FILE writes at its end.
// A missing file is not made. `form` as for create. Opening a FIFO waits,
// as fopen does, until the other end is opened too. As for create, the
// file and its folder held beside it are opened close-on-exec.
// Failures, `file` left as it was:
//   STATUS_ERROR `"…/data.txt" is open already`: `file` is open;
//   USE_ERROR for INOUT_FILE and for a form that is not understood;
//   NAME_ERROR `cannot open "missing.txt": no such file or directory`, and
//     so on for a directory ("it is a directory"), a file that may not be
//     read or written ("permission denied"), a file whose folder cannot be
//     held open ("too many open files"), an empty name or one holding a
//     NUL character.
//
// Example:
//
//     #include <string_view>
//     #include "text_io/files_by_name.hpp"
//     #include "text_io/text_io.hpp"
//
//     // Counts the lines of a file; a missing file raises NAME_ERROR.
//     int count_lines(std::string_view name) {
//         text_io::text_file input;
//         input.open(text_io::IN_FILE, name);
//         int lines = 0;
//         while (!text_io::end_of_file(input.handle())) {
//             text_io::skip_line(input.handle());
//             ++lines;
//         }
//         return lines;
//     }
void open(file_type& file, file_mode mode, std::string_view name,
          std::string_view form = "");

// Makes a text file of `mode` over `stream`, a C stream that the caller
// opened and keeps: closing the file (or the shut-down) ends its open last
// line and writes out what the text file wrote, and leaves the stream open,
// for the caller to close after. The file starts at page 1, line 1, column
// 1; its name is empty, and its failures call it "the file". Reading and
// writing the same stream with C stdio meanwhile is the caller's to order
// (look-ahead may hold characters, see end_of_file). The file is chained,
// so the shut-down closes it if the caller does not; `file` is set to it.
// Failures, `file` left as it was: STATUS_ERROR `"…" is open already`
// when `file` is open; USE_ERROR for INOUT_FILE and for a null stream.
//
// Example:
//
//     #include <cstdio>
//     #include "text_io/text_io.hpp"
//
//     // Writes a heading through the text layer into a stream of one's own.
//     void write_heading(std::FILE* report) {
//         text_io::text_file out;
//         out.open(text_io::OUT_FILE, report);
//         text_io::put_line(out.handle(), "Report");
//         out.close();  // `report` stays open, for the caller to fclose
//     }
void open(file_type& file, file_mode mode, std::FILE* stream);

// Closes the file and sets `file` to null. Its open last line is ended
// first, and it stops being a current file. A file opened by name has its
// buffer written out, its descriptors (its own and its folder's) released,
// its record freed (every copy of the handle dangles from then on) and,
// when temporary, is deleted;
// all of that happens even when ending the line or writing out fails, and
// the failure goes on afterwards. A standard file, or a record over a
// stream of the caller's own, keeps its stream open: a standard file's
// record is not freed, only not open any more; a caller's stream's record
// is freed, and the stream stays the caller's to close.
// Failures:
//   STATUS_ERROR `cannot close the file: it is not open`;
//   DEVICE_ERROR `cannot close "…/log.txt": no space left on the device`
//     (the file is closed and freed all the same): the cause of the first
//     write to a file opened by name that was lost and not told by a
//     flush yet, though a put or a flush raised it already, else of the
//     writing out; or what writing the line mark raised.
void close(file_type& file);

// Closes the file as close does, then removes it: the file that was
// opened, from the folder it was found in, whatever the working directory
// has become (a file reached through a link is the file the link led to).
// Only a file opened by name can be deleted; a temporary file is removed
// by the close itself.
// Failures:
//   STATUS_ERROR `cannot delete the file: it is not open`;
//   USE_ERROR `cannot delete "*stdout": it was not opened by name`, the
//     file left open;
//   what close raises (the file is then closed and not removed);
//   USE_ERROR `cannot delete "…/old.txt": no such file or directory` (or
//     other words) when the removal is refused, the file closed. A refused
//     removal is a matter of the name and the directory, not of the device,
//     hence USE_ERROR and not DEVICE_ERROR.
void delete_file(file_type& file);

// Sets the file back to its start, in its own mode or in `mode`: an open
// last output line is ended, what the file holds is written out, the page,
// line and column counters go back to 1, lines and pages are unbounded
// again (as in a file just opened) and nothing read ahead is kept. A
// file opened by name is opened again by its name in the folder it was
// found in, whatever the working directory has become: IN_FILE reads it
// from its start, OUT_FILE empties it as create does, APPEND_FILE writes at
// its end. A standard file or a record over a caller's stream keeps its stream
// and its mode: an input disk file is read again from its start; an output
// file goes on writing where it is, since its content is not the layer's to
// empty. Handles stay valid.
// Failures:
//   STATUS_ERROR `cannot reset the file: it is not open`;
//   MODE_ERROR `cannot reset "…" for writing: it is the current input`,
//     `cannot reset "…" for reading: it is the current output` (or the
//     current error output); the file left as it was;
//   USE_ERROR for INOUT_FILE; `cannot reset "*stdin" to another mode: it
//     was not opened by name`; `cannot reset "*stdin": it cannot go back to
//     its start` for input that is not a disk file (a terminal, a pipe);
//   DEVICE_ERROR `cannot reset "…": …` when writing out fails, and
//     NAME_ERROR `cannot reopen "…": …` when the file cannot be opened
//     again; the file is then still open as it was, its line ended.
void reset(file_type file);
void reset(file_type file, file_mode mode);

// Queries. is_open is true for a handle to an open file (null is not
// open); the others take an open file and raise STATUS_ERROR `cannot ask
// the mode of the file: it is not open` (name, form likewise) otherwise.
// name() is the full name, the absolute path of the opened file with its
// links resolved ("*stdin", "*stdout", "*stderr" for the standard files,
// empty for a record over a caller's stream); form() is the form as it was
// given. Both views stay valid while the file is open.
bool is_open(file_type file);
file_mode mode(file_type file);
std::string_view name(file_type file);
std::string_view form(file_type file);

// Writes out what the file's stream holds, as fflush does.
// Failures: STATUS_ERROR `cannot flush the file: it is not open`;
// MODE_ERROR `cannot flush "…": it is an input file`; DEVICE_ERROR
// `cannot flush "/dev/full": no space left on the device`.
void flush(file_type file);

// The current files, which get, put and the other operations without a
// file argument use. Each set_ takes an open file of the right mode:
// STATUS_ERROR `cannot make the file the current input: it is not open`;
// MODE_ERROR `cannot make "…" the current input: it is an output file`
// (set_input of an OUT_FILE or APPEND_FILE file) or `cannot make "…" the
// current output: it is an input file` (set_output and set_error of an
// IN_FILE file). The file before is not closed. Closing a current file
// clears it (the operations without a file argument then raise
// STATUS_ERROR), and the standard files are not made current again.
//
// Example:
//
//     #include "text_io/files_by_name.hpp"
//     #include "text_io/text_io.hpp"
//
//     // Writes a greeting to a file of one's own through put without a
//     // file argument, then goes back to standard output, also when the
//     // put fails: closing the file (as the owner does when the failure
//     // leaves this scope) would leave no current output at all.
//     void greet_into_file() {
//         text_io::text_file greeting;
//         greeting.create(text_io::OUT_FILE, "greeting.txt");
//         text_io::set_output(greeting.handle());
//         try {
//             text_io::put_line("hello");
//         } catch (...) {
//             text_io::set_output(text_io::standard_output());
//             throw;
//         }
//         text_io::set_output(text_io::standard_output());
//     }
void set_input(file_type file);
void set_output(file_type file);
void set_error(file_type file);
// The standard files. Standard error writes at once. Standard output does
// too on a terminal; elsewhere it keeps what is written in the C library's
// buffer of stdout and writes it out before an input asks for more, before
// a write to standard error, at flush and when it is closed (at every end
// of the run): a program whose output another process waits on flushes it,
// as in C. A failed write-out raises DEVICE_ERROR with the message of the
// first operation whose bytes it held.
file_type standard_input();
file_type standard_output();
file_type standard_error();
file_type current_input();
file_type current_output();
file_type current_error();

// The owner of a file opened by name, for one scope or one object: it
// closes the file when it ends. Move-only, as the file has one owner.
// Like std::fstream's destructor, the destructor drops a failure of that
// close (a buffer that could not be written out): call close() to hear of
// it. handle() gives the handle, null while no file is open. The owner hears
// of every end of its file: closed through a copy of the handle, or by the
// shut-down at the end of runtime::run (an owner in main's scope or a
// static one outlives it), it holds no file any more, and its own end does
// nothing. (When other threads still run at the shut-down, the owner keeps
// its handle to the closed file, whose operations raise STATUS_ERROR; its
// own end does nothing either.)
class text_file {
public:
    text_file() noexcept = default;
    text_file(text_file&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {
        watch(file_, &file_);
    }
    // Closes the file held (a failure dropped), then takes the other one.
    text_file& operator=(text_file&& other) noexcept;
    ~text_file() { close_dropping_failure(); }

    // As text_io::create and text_io::open, into this owner.
    void create(file_mode mode = OUT_FILE, std::string_view name = "",
                std::string_view form = "") {
        text_io::create(file_, mode, name, form);
        watch(file_, &file_);
    }
    void open(file_mode mode, std::string_view name, std::string_view form = "") {
        text_io::open(file_, mode, name, form);
        watch(file_, &file_);
    }
    // As text_io::close: raises what it raises, and holds no file afterwards.
    void close() { text_io::close(file_); }

    // As text_io::open over a stream of the caller's own, into this owner.
    void open(file_mode mode, std::FILE* stream) {
        text_io::open(file_, mode, stream);
        watch(file_, &file_);
    }
    file_type handle() const noexcept { return file_; }

private:
    void close_dropping_failure() noexcept;
    // Takes a file opened by name, or null; from now on, when the file's
    // record is freed, `*slot` is set to null.
    static void watch(file_type file, file_type* slot) noexcept;
    file_type file_ = nullptr;
};

}  // namespace text_io
