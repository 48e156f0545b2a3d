// The file-independent layer (file_io): the operations on the file record
// AFCB that do not depend on the kind of file: the chain of open files,
// the checks that open every operation, block writes, closing one file and
// closing them all when the run ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "platform/stream.hpp"
#include "text_io/file_control_block.hpp"

namespace text_io::file_io {

// Head of the chain of open files; the most recently chained file first.
// Read and changed only under chain_hold.
extern AFCB* open_files;

// Holds the chain of open files for one scope: opening, closing and the
// shut-down change it, each under this, whichever threads they run on.
// Recursive; nothing is taken while the process has one thread. Whoever
// holds it takes no file's lock but with try_lock (close takes the
// file's, then the chain's), so it never waits for a file.
class chain_hold {
public:
    chain_hold() noexcept;
    ~chain_hold();
    chain_hold(const chain_hold&) = delete;
    chain_hold& operator=(const chain_hold&) = delete;

private:
    bool held_;
};

// Holds a file for one operation: the lock of its stream (see
// runtime::platform::lock), as C stdio holds it for each of its calls, so
// that the operation is whole with respect to other threads. While the
// process has one thread nothing is taken: the hold costs one test of the
// C library's flag. A null or closed file (one closed while this thread
// waited for it too) is not held: the operation's check refuses it.
// Recursive: an operation made of others holds its file once more for
// each.
class operation_hold {
public:
    explicit operation_hold(const AFCB* file) noexcept {
        if (!runtime::platform::one_thread()) [[unlikely]]
            held_ = take(file, false);
    }
    // Holds `file` only if no other thread holds it for longer than an
    // operation takes (held() tells): for an operation on one file that
    // also writes out another, which must not wait for a thread that holds
    // the other and waits for the first. While the process has one thread,
    // held() is true.
    struct if_free {};
    operation_hold(const AFCB* file, if_free) noexcept {
        if (!runtime::platform::one_thread()) [[unlikely]] {
            held_ = take(file, true);
            busy_ = held_ == nullptr;
        }
    }
    bool held() const noexcept { return !busy_; }
    ~operation_hold() {
        if (held_ != nullptr) [[unlikely]]
            runtime::platform::unlock(held_);
    }
    operation_hold(const operation_hold&) = delete;
    operation_hold& operator=(const operation_hold&) = delete;

    // Lets the lock go before the stream it belongs to is closed (and
    // freed with its lock).
    void release() noexcept {
        if (held_ != nullptr)
            runtime::platform::unlock(held_);
        held_ = nullptr;
    }

private:
    static runtime::platform::stream take(const AFCB* file, bool only_if_free) noexcept;
    static bool take_if_free(runtime::platform::stream held) noexcept;
    runtime::platform::stream held_ = nullptr;
    bool busy_ = false;
};

// How many times a fork has made the streams' locks anew in this process
// (a fork by a process with threads): a file_lock taken before lets go of
// nothing after.
extern std::atomic<unsigned> streams_made_anew;

// Runs `Operation(file, arguments...)` with `file` held, as operation_hold
// holds it. While the process has one thread the operation is called as it
// is, with no hold in the caller's frame to end on the way out (nor a
// clean-up for a failure to pass): the operations that a program makes per
// number or per line take this form, so that one thread pays a test of the
// C library's flag and a jump. Give it an operation that is not inlined
// ([[gnu::noinline]]): one body serves both roads, and its own inlining is
// not shared out between two copies.
template <auto Operation, class File, class... Arguments>
[[gnu::noinline]] auto call_held(File file, Arguments... arguments) {
    const operation_hold hold(file);
    return Operation(file, arguments...);
}
template <auto Operation, class File, class... Arguments>
[[gnu::always_inline]] inline auto with_file_held(File file, Arguments... arguments) {
    if (runtime::platform::one_thread()) [[likely]]
        return Operation(file, arguments...);
    return call_held<Operation>(file, arguments...);
}

// The stream of a file as another thread may have left it: closing sets it
// to null with release_stream, and this sees that store and what came
// before it.
runtime::platform::stream acquire_stream(const AFCB* file) noexcept;
void release_stream(AFCB* file, runtime::platform::stream to) noexcept;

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

// USE_ERROR `what "name": a file_lock of this thread holds it`, for an
// operation that would close the stream of a file that is held.
[[noreturn]] void refuse_held(const AFCB* file, std::string_view what);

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
// normal end or before a termination report; and, with the platform, what
// a fork does around its copy: the chain held while it is copied, and
// forget_parents_output in every child.
void register_closing();

// In a child that fork made: forgets what the output files held in their
// buffers, the parent's to write, so that no byte is written twice. Made
// by the platform in every such child once register_closing has run.
void forget_parents_output();

}  // namespace text_io::file_io
