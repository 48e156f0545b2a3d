// The platform seam: the only code in the system that calls the C stdio
// streams and the process exit. Everything above reaches the console
// through these functions.
//
// Each operation has an inline fast path that calls the platform directly
// and an out-of-line slow path taken only while a test has installed
// replacement calls (see `calls` and `install`). The fast path costs one
// well-predicted test of a global pointer, so the per-character reads of
// the number layer stay as cheap as a hand loop over getc_unlocked. The
// reads and writes have a second out-of-line path, taken only after the
// platform's call reported that it read or wrote nothing or not all: it
// waits out a descriptor set non-blocking (as a parent process may leave a
// standard stream) that has no byte ready or no room yet.
//
// Contracts, as the callers rely on them:
//   fgetc      the next byte as 0..255, or -1 when none was read (end of
//              input or a read error; `ferror` tells which); a descriptor
//              set non-blocking that has no byte ready yet is waited on
//              until one comes or the input ends, as a blocking read would.
//              Before the stream asks its descriptor for more (what it
//              held is used up), the call set by `set_before_refill` is
//              made, which may raise
//   ungetc     pushes one byte back so that it is the next one read; -1 when
//              the push-back is refused
//   fputc      writes one byte and gives it as 0..255; -1 when the write
//              failed. A descriptor set non-blocking that has no room yet
//              is waited on until it has, and the byte is written then,
//              once
//   fwrite     writes `count` items of `size` bytes as one block of
//              size * count bytes; gives `count` when the whole block is
//              out, else the whole items that are (the text layer passes
//              one item, the block, and asks only whether it is out). A
//              descriptor set non-blocking that takes part of the block, or
//              none, is waited on until it has room, and the rest follows,
//              each byte once and in order: a write stops short only on a
//              real error
//   ferror     non-zero when the stream's error indicator is set
//   buffered_input  the bytes the stream holds read ahead of its
//              descriptor, a pushed-back byte included: what the next reads
//              take without asking the descriptor
//   buffered_input_all  whether every byte that buffered_input counts is
//              the given one; true when there is none
//   input_ready_now  whether a read of the stream's descriptor would give
//              something at once (a byte, the end of the input, an error)
//              rather than wait; asks without waiting
//   seek       to a byte position of a disk file, the end-of-file
//              indicator and any push-back cleared; false when refused
//   forget_end_of_input  clears the end-of-file indicator of a stream
//              whose error indicator is clear, so that the next read asks
//              the descriptor again instead of giving the end at once
//   write_all  writes out what the stream holds, then the whole block
//              straight to the stream's descriptor, in one system write
//              when the descriptor takes it at once; false if any of it is
//              lost. A descriptor set non-blocking that has no room yet is
//              waited on, as fputc does
//   make_unbuffered  every later write reaches its destination at once
//   is_terminal  the stream's descriptor is a terminal
//   is_buffered  the stream keeps what is written in a buffer of its own
//              (it was not made unbuffered)
//   give_static_buffer  a stream that has no buffer yet is given one that
//              is allocated once for the whole run (one stream only: the
//              standard output), so that writing it allocates nothing
//   write_out_failed  the stream's own error indicator is set: a write of
//              it failed (a replacement call sets none)
//   pending_output  the bytes written into the stream's buffer and not
//              yet out
//   output_room  the bytes the stream's buffer can still take before the
//              C library writes it out on its own; 0 before its first write
//   discard_output  forgets the bytes the stream's buffer holds unwritten,
//              and the error indicator their failed write set
//   write_out_at_once  what a signal handler may do to write out a stream:
//              the bytes its buffer holds, straight to the descriptor in
//              one system write, no lock taken, and holds them no more;
//              gives the last of them, or -1 when it held none
//   last_pending_output  the last byte the buffer holds unwritten, or -1
//   is_regular_file  the stream's descriptor names a regular disk file
//   is_non_blocking  the stream's descriptor is set non-blocking
//   exit_at_once  flushes standard output and error, taking no lock, and
//              ends the process, no exit handler run; other streams'
//              buffers are not flushed
//   write_at_once, exit_immediately  what a signal handler may still do:
//              a block straight to the descriptor, the end of the process
//   exit       runs the exit handlers, flushes and closes the streams, ends
//              the process with the status
//   open_folder  a descriptor of the folder at a path, held open so that a
//              file in it is found by its base name whatever the working
//              directory becomes and however the folder is renamed or its
//              path grows; -1 with the errno value when refused
//   open_file  a stream over the file `base` in a folder, for reading,
//              writing (emptied first) or appending; with `create`, a
//              missing file is made, else refused, and for reading an
//              existing one is emptied; a directory is refused, even for
//              reading; null with the errno value when refused
//   temporary_directory  $TMPDIR when it is set and not empty, else /tmp
//   create_temporary  a stream over a fresh file of a unique base name
//              ("text_" and six letters or digits) in a folder, that only
//              its owner may read and write; null with the errno value
//              when refused
//   set_buffering  the stream's buffering, before its first read or write;
//              with `buffer`, that one of `size` bytes, which must last as
//              long as the stream
//   flush      writes out what the stream holds; 0, or the errno value of
//              the first write to the stream that was lost and not told
//              yet: a write that failed (told by the write too), a flush,
//              or a write out of its buffer made inside a write that
//              reported its bytes taken. Told once: a flush that succeeds
//              after a loss reports it and forgets it. EIO for a loss whose
//              cause the platform did not see (on a stream it did not open)
//   close_stream  writes out what the stream holds, releases its
//              descriptor and the stream, whatever fails; 0, or the errno
//              value of the first failure, an earlier loss first, as flush
//              tells it
//   remove_file  removes the file `base` in a folder; 0, or the errno value
//   full_name  the absolute path of a file, links resolved; empty when it
//              cannot be found
//   error_words  a few plain lower-case words for an errno value
//
// The waits of fputc and fwrite are made on a stream without a buffer of
// its own (as the standard output and error are, from start-up). A stream
// with a buffer loses what the buffer held when the platform refuses the
// write of it, and may even have counted those bytes as written: a write
// refused there is reported as failed, and a writer that may meet a
// non-blocking descriptor (is_non_blocking) makes its stream unbuffered
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/single_threaded.h>

namespace runtime::platform {

using stream = std::FILE*;

// Replacement calls for tests. A null member keeps the real call.
struct calls {
    int (*fgetc)(stream) = nullptr;
    int (*ungetc)(int, stream) = nullptr;
    int (*fputc)(int, stream) = nullptr;
    std::size_t (*fwrite)(const void*, std::size_t, std::size_t, stream) = nullptr;
    int (*ferror)(stream) = nullptr;
    bool (*write_all)(stream, const void*, std::size_t) = nullptr;
    bool (*seek)(stream, long) = nullptr;
    int (*setvbuf)(stream, char*, int, std::size_t) = nullptr;
    bool (*is_regular_file)(stream) = nullptr;
    void (*exit)(int) = nullptr;  // if it returns, the real exit follows
};

// The installed replacements, or null for the plain platform. Tests set it
// through `install`; nothing in the program does.
extern const calls* installed;

// Installs `replacements` (null restores the platform) and returns what was
// installed before.
const calls* install(const calls* replacements);

// The three standard streams, valid from process start to exit.
stream standard_input();
stream standard_output();
stream standard_error();

// The platform's read gave no byte: gives -1 at the end of input or on a
// read error, or, when the descriptor is non-blocking and had no byte ready
// yet (EAGAIN), waits until it has one or the input ends and reads again.
int fgetc_after_none(stream s);

// The platform's write of `c` failed: gives -1 on a write error, or, when
// the descriptor is non-blocking and had no room yet (EAGAIN), waits until
// it has room and writes `c` again (the platform kept nothing of it).
int fputc_after_failure(int c, stream s);

// The platform's write of `size` bytes at `data` stopped after `written`
// of them: on a write error, gives `written`; when the descriptor is
// non-blocking and had no room for the rest (EAGAIN), waits until it has,
// writes on from the first byte not yet written, and gives the bytes
// written in all. Called too when the write took every byte but left the
// error indicator set: a write out of the buffer made inside it was lost
// (a line mark on a line-buffered stream), which flush and close_stream
// tell later; gives `written`, all of them.
std::size_t fwrite_after_short(const void* data, std::size_t size, std::size_t written, stream s);

// The call made before a stream asks its descriptor for more input (null:
// none). The text layer writes out the standard output there, so that
// whatever was written is out before the program may wait for input.
using before_refill_call = void (*)(stream);
extern before_refill_call before_refill;
void set_before_refill(before_refill_call call);

// The stream's buffer is used up: makes the call set above, then reads as
// fgetc reads.
int fgetc_refilling(stream s);

// Slow paths, used only while replacements are installed.
int slow_fgetc(stream s);
int slow_ungetc(int c, stream s);
int slow_fputc(int c, stream s);
std::size_t slow_fwrite(const void* data, std::size_t size, std::size_t count, stream s);
int slow_ferror(stream s);

// The text layer holds a stream's lock for each whole operation when the
// process has other threads (see lock, below), so the per-character calls
// use the platform's unlocked forms and take no lock of their own; the
// contract is the same as fgetc and fputc.
// The C library's own test of its buffer, as getc_unlocked makes it, with
// the refill out of line.
inline int fgetc(stream s) {
    if (installed == nullptr) [[likely]] {
        if (s->_IO_read_ptr < s->_IO_read_end) [[likely]]
            return static_cast<unsigned char>(*s->_IO_read_ptr++);
        return fgetc_refilling(s);
    }
    return slow_fgetc(s);
}

inline int ungetc(int c, stream s) {
    if (installed == nullptr) [[likely]]
        return std::ungetc(c, s);
    return slow_ungetc(c, s);
}

// The byte is stored before the write position moves past it, in that
// order even for a signal handler of this thread, which may write out what
// the buffer holds (write_out_at_once); putc_unlocked promises no order.
inline int fputc(int c, stream s) {
    if (installed == nullptr) [[likely]] {
        if (s->_IO_write_ptr < s->_IO_write_end) [[likely]] {
            *s->_IO_write_ptr = static_cast<char>(c);
            std::atomic_signal_fence(std::memory_order_release);
            ++s->_IO_write_ptr;
            return static_cast<unsigned char>(c);
        }
        const int code = putc_unlocked(c, s);
        if (code != EOF) [[likely]]
            return code;
        return fputc_after_failure(c, s);
    }
    return slow_fputc(c, s);
}

// Written as bytes, so that a write stopped anywhere, even inside an item,
// goes on from the first byte that is not out. With a count known at the
// call (the text layer's one block) the product folds away; the division
// is made only after a short write. A write that took every byte may still
// have lost the buffer it wrote out on the way, and the cause of that loss
// is known only now (in errno): the error indicator is tested too.
inline std::size_t fwrite(const void* data, std::size_t size, std::size_t count, stream s) {
    if (installed == nullptr) [[likely]] {
        const std::size_t bytes = size * count;
        // A block that fits what the buffer can still take is copied in
        // place, as the C library's own putc takes a byte; a stream without
        // a buffer, or a line-buffered one, never shows such room (its
        // write end stays at or before its write position).
        const std::ptrdiff_t room = s->_IO_write_end - s->_IO_write_ptr;
        if (room > 0 && bytes <= static_cast<std::size_t>(room)) [[likely]] {
            std::memcpy(s->_IO_write_ptr, data, bytes);
            // The bytes first, then the position, as fputc orders them.
            std::atomic_signal_fence(std::memory_order_release);
            s->_IO_write_ptr += bytes;
            return count;
        }
        const std::size_t written = fwrite_unlocked(data, 1, bytes, s);
        if (written == bytes && ferror_unlocked(s) == 0) [[likely]]
            return count;
        return fwrite_after_short(data, bytes, written, s) / size;
    }
    return slow_fwrite(data, size, count, s);
}

inline int ferror(stream s) {
    if (installed == nullptr) [[likely]]
        return ferror_unlocked(s);
    return slow_ferror(s);
}

// The bytes the stream holds read ahead of its descriptor, next in the
// order they are read (a push-back first, while one is held): to be looked
// at and taken in place. Empty while replacement calls are installed.
inline std::string_view held_input(stream s) {
    if (installed != nullptr || s->_IO_read_ptr >= s->_IO_read_end)
        return {};
    return {s->_IO_read_ptr, static_cast<std::size_t>(s->_IO_read_end - s->_IO_read_ptr)};
}

// Takes a stream and a count no larger than held_input's size: those
// bytes are read.
inline void take_held(stream s, std::size_t taken) { s->_IO_read_ptr += taken; }

// A block written whole where a single write is what matters: a report
// that several processes write to one shared descriptor then never mixes
// with another's (a pipe takes up to 4096 bytes in one piece).
bool write_all(stream s, const void* data, std::size_t size);

// Reading without waiting: see the contracts above. A null stream holds
// nothing and is never ready.
std::size_t buffered_input(stream s);
bool buffered_input_all(stream s, unsigned char byte);
bool input_ready_now(stream s);

// Moving on a disk file, and reading after the end: see the contracts
// above.
bool seek(stream s, long position);
void forget_end_of_input(stream s);

// Switches `s` to unbuffered mode (no buffer, size 0). Returns the
// platform's result: 0 on success.
int make_unbuffered(stream s);

// Standard output's buffering, and writing it out: see the contracts
// above. A null stream is no terminal and holds nothing.
bool is_terminal(stream s);
bool is_buffered(stream s);
void give_static_buffer(stream s);
bool write_out_failed(stream s);
inline std::size_t pending_output(stream s) {
    if (s == nullptr || s->_IO_write_ptr <= s->_IO_write_base)
        return 0;
    return static_cast<std::size_t>(s->_IO_write_ptr - s->_IO_write_base);
}
inline std::size_t output_room(stream s) {
    if (s == nullptr || s->_IO_write_ptr == nullptr || s->_IO_buf_end <= s->_IO_write_ptr)
        return 0;
    return static_cast<std::size_t>(s->_IO_buf_end - s->_IO_write_ptr);
}
void discard_output(stream s);
int write_out_at_once(stream s);
int last_pending_output(stream s);

// True exactly when the status query on the stream's descriptor succeeds and
// reports a regular file; a terminal, a pipe, a failed query or a null
// stream give false.
bool is_regular_file(stream s);

// True exactly when the query of the stream's descriptor flags succeeds and
// reports it set non-blocking, so that a write may be refused for now; a
// failed query or a null stream give false.
bool is_non_blocking(stream s);

// Files opened by name (see the contracts above). `path` and `base` end
// with a NUL. Every descriptor opened here, a folder's too, is closed on
// exec: a program that the process starts does not inherit it.
enum class access : std::uint8_t { read, write, append };
enum class buffering : std::uint8_t { full, line, none };
int open_folder(const char* path, int& error);
// Releases a descriptor that open_folder gave; -1 is no folder.
void close_folder(int folder);
stream open_file(int folder, const char* base, access use, bool create, int& error);
std::string temporary_directory();
// The base name of the file made goes to `base`.
stream create_temporary(int folder, access use, std::string& base, int& error);
int set_buffering(stream s, buffering kind, char* buffer = nullptr, std::size_t size = 0);
int flush(stream s);
int close_stream(stream s);
int remove_file(int folder, const char* base);
std::string full_name(const char* path);
std::string_view error_words(int error);

// Threads. A stream's lock is C stdio's own, the one each of its calls
// holds and flockfile takes: recursive (the thread that holds it may take
// it again, and releases it as often), and free again in the child of a
// fork, whoever held it in the parent. The text layer holds it
// for each of its operations, so that an operation is whole with respect
// to other threads and to their C stdio calls on the same stream; while
// the process has one thread, it takes none.
//   one_thread  true while the process has only ever had one thread at a
//              time since it started or forked: the C library's own flag,
//              which its stdio reads to skip its locks. Read in place, for
//              a test and a branch on every operation
//   lock, try_lock, unlock  flockfile, ftrylockfile (true when taken) and
//              funlockfile on a stream that is not null
inline bool one_thread() noexcept { return __libc_single_threaded != 0; }
void lock(stream s) noexcept;
bool try_lock(stream s) noexcept;
void unlock(stream s) noexcept;

// Makes `before` in the thread that calls fork, just before the process is
// copied, and once it is, `in_parent` there and `in_child` in the child
// (pthread_atfork): a lock taken before is released in the parent and made
// anew in the child, where the thread that took it has another identity.
void around_fork(void (*before)(), void (*in_parent)(), void (*in_child)());

// Ends the process with `status` after the platform's exit handlers.
[[noreturn]] void exit(int status);

// Ends the process with `status` at once, for a process that is already
// exiting: standard output and error are flushed without their locks (the
// buffers of other streams are not), no exit handler runs. A replacement
// `exit` call is made first, as for exit.
[[noreturn]] void exit_at_once(int status);

// Writes the whole block straight to the stream's descriptor and takes no
// lock: safe in a signal handler. Whatever the stream holds buffered is not
// written (an unbuffered stream holds nothing). A descriptor that takes no
// more for now is waited on. False if any of the block is lost.
bool write_at_once(stream s, const void* data, std::size_t size);

// Ends the process with `status` at once: no exit handler runs and no
// stream is flushed, so no lock is taken; safe in a signal handler. A
// replacement `exit` call is made first, as for exit.
[[noreturn]] void exit_immediately(int status);

}  // namespace runtime::platform
