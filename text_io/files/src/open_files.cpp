// The files that are open: a text file record opened over a platform
// stream, the chain of open files, closing one file, and the clean-up that
// closes them all when the run ends, an open last output line ended first.
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "characters/characters.hpp"
#include "failures/end_of_run.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/shut_down.hpp"
#include "file_storage.hpp"
#include "messages.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

// ---------------------------------------------------------------------------
// The chain of open files: the newest file at the head, linked towards
// older files through next_open and back through prev_open, under its own
// lock; and the holds of the files' own locks.

namespace text_io::file_io {

constinit AFCB* open_files = nullptr;

namespace {

constinit std::recursive_mutex chain_lock;

}  // namespace

constinit std::atomic<unsigned> streams_made_anew{0};

// Taken only while the process has other threads, as a file's lock is.
chain_hold::chain_hold() noexcept : held_(!runtime::platform::one_thread()) {
    if (held_)
        chain_lock.lock();
}
chain_hold::~chain_hold() {
    if (held_)
        chain_lock.unlock();
}

runtime::platform::stream acquire_stream(const AFCB* file) noexcept {
    return std::atomic_ref<runtime::platform::stream>(const_cast<AFCB*>(file)->stream)
        .load(std::memory_order_acquire);
}

void release_stream(AFCB* file, runtime::platform::stream to) noexcept {
    std::atomic_ref<runtime::platform::stream>(file->stream).store(to, std::memory_order_release);
}

runtime::platform::stream operation_hold::take(const AFCB* file, bool only_if_free) noexcept {
    const runtime::platform::stream held = file == nullptr ? nullptr : acquire_stream(file);
    if (held == nullptr) {
        // Closed (or no longer current) by the end of the run that a
        // failure on another thread took, perhaps: the process may be
        // exiting, its records with it, so nothing more of the file is
        // looked at.
        failures::wait_if_a_failure_ends_the_run_elsewhere();
        return nullptr;
    }
    if (only_if_free) {
        if (!take_if_free(held))
            return nullptr;
    } else {
        runtime::platform::lock(held);
    }
    // Closed while this thread waited: nothing of it is held, and the
    // operation's check refuses it (a raise that waits, if a failure on
    // another thread ends the run).
    if (acquire_stream(file) != held) {
        runtime::platform::unlock(held);
        failures::wait_if_a_failure_ends_the_run_elsewhere();
        return nullptr;
    }
    return held;
}

bool operation_hold::take_if_free(runtime::platform::stream held) noexcept {
    // A thread that is inside an operation lets go within microseconds;
    // one that holds the file longer (a file_lock around a read, say) is
    // not waited for.
    for (int attempt = 0; attempt < 64; ++attempt) {
        if (runtime::platform::try_lock(held))
            return true;
        std::this_thread::yield();
    }
    return false;
}

namespace {

bool is_chained(const AFCB* file) { return file->prev_open != nullptr || open_files == file; }

// Takes a file; when it is chained, links its neighbours (or open_files,
// for the head) past it and clears its own links.
void unchain_file(AFCB* file) {
    // A record that was never chained (a file of the caller's own, opened
    // over a stream of theirs) has nothing to unlink: taking it for the
    // head would drop every file after the head from the chain.
    const chain_hold chain;
    if (!is_chained(file))
        return;
    if (file->prev_open == nullptr)
        open_files = file->next_open;
    else
        file->prev_open->next_open = file->next_open;
    if (file->next_open != nullptr)
        file->next_open->prev_open = file->prev_open;
    file->next_open = nullptr;
    file->prev_open = nullptr;
}

}  // namespace

void chain_file(AFCB* file) {
    const chain_hold chain;
    file->next_open = open_files;
    file->prev_open = nullptr;
    if (open_files != nullptr)
        open_files->prev_open = file;
    open_files = file;
}

AFCB::~AFCB() { unchain_file(this); }

}  // namespace text_io::file_io

// ---------------------------------------------------------------------------
// A file held across operations.

namespace text_io {

file_lock::file_lock(file_type file) : file_(file), held_(nullptr), forks_(0) {
    const runtime::platform::stream held = file == nullptr ? nullptr : file_io::acquire_stream(file);
    if (held == nullptr)
        messages::raise_about_file(failures::STATUS_ERROR, messages::cannot_hold,
                                   file == nullptr ? std::string_view() : file->name,
                                   messages::is_not_open);
    runtime::platform::lock(held);
    ++file->locks_held;
    held_ = held;
    forks_ = file_io::streams_made_anew.load(std::memory_order_relaxed);
}

file_lock::~file_lock() {
    --file_->locks_held;
    // In the child of a fork by a process with threads, the C library made
    // the stream's lock anew, free: there is nothing of it to let go.
    if (forks_ == file_io::streams_made_anew.load(std::memory_order_relaxed))
        runtime::platform::unlock(held_);
}

}  // namespace text_io

namespace text_io::file_io {

// ---------------------------------------------------------------------------
// Opening: the switch to unbuffered output, and a text file record over a
// stream.

void make_unbuffered(AFCB* file) {
    // What the console shows must never wait for a flush, so a prompt is on
    // the screen before the program reads. A refused switch leaves the
    // stream buffered; the platform still flushes it at exit, so nothing
    // written is lost and there is nothing to report.
    static_cast<void>(runtime::platform::make_unbuffered(file->stream));
}

}  // namespace text_io::file_io

namespace text_io {
namespace {

// A write that a non-blocking descriptor refuses for now is waited out by
// the platform, but only on a stream without a buffer: a buffer's content
// is lost with the refused write of it. A file that is written keeps its
// stream unbuffered when its descriptor is non-blocking, as the standard
// output always is.
void unbuffered_if_non_blocking(Text_AFCB& file) {
    if (file.mode != text_io::file_mode::IN_FILE && runtime::platform::is_non_blocking(file.stream))
        file_io::make_unbuffered(&file);
}

}  // namespace

Text_AFCB::Text_AFCB(runtime::platform::stream opened, text_io::file_mode usage)
    : AFCB(opened, usage, runtime::platform::is_regular_file(opened)) {
    unbuffered_if_non_blocking(*this);
}

Text_AFCB::Text_AFCB(runtime::platform::stream opened, text_io::file_mode usage, bool regular_file)
    : AFCB(opened, usage, regular_file) {
    unbuffered_if_non_blocking(*this);
}

void Text_AFCB::attach(runtime::platform::stream opened) {
    // Opening a file that is open would lose its stream and what was read
    // ahead of it.
    if (file_io::is_open(this))
        characters::raise_on_file(failures::STATUS_ERROR, messages::attach_to_open_file, this,
                                  messages::open_already_reason);
    stream = opened;
    is_regular_file = runtime::platform::is_regular_file(opened);
    unbuffered_if_non_blocking(*this);
    // A record closed before starts over: nothing of its last stream, its
    // counters or what was read ahead of it carries over.
    start_over();
}

void Text_AFCB::start_over() {
    page = 1;
    line = 1;
    col = 1;
    line_in_file = 1;
    line_length = 0;
    page_length = 0;
    characters::kept_ahead::forget(*this);
}

// ---------------------------------------------------------------------------
// Closing: the text layer's part first (a closed file is no longer a
// current file, and its open last line is ended while it can still be),
// then the file leaves the chain and is open no more.

void terminate_line(file_type file) {
    file_io::check_file_open(file);
    if (file->mode == text_io::file_mode::IN_FILE)
        return;
    if (file->col != 1) {
        new_line(file, 1);
        return;
    }
    // An output file that was never written is given one empty line. The
    // standard files never are: a run that wrote nothing to the console
    // leaves nothing there.
    if (file != standard_out && file != standard_err &&
        file->mode == text_io::file_mode::OUT_FILE && file->line == 1 && file->page == 1)
        new_line(file, 1);
}

void Text_AFCB::afcb_close() {
    // Only if it is current still: another thread may have made another
    // file current meanwhile.
    file_type closed = this;
    if (!current_in.compare_exchange_strong(closed, nullptr)) {
        closed = this;
        if (!current_out.compare_exchange_strong(closed, nullptr)) {
            closed = this;
            current_err.compare_exchange_strong(closed, nullptr);
        }
    }
    terminate_line(this);
    // What the stream keeps for its reader goes out now, so that a failure
    // to write it is told while the run can still report it.
    write_out(*this);
}

}  // namespace text_io

namespace text_io::file_io {

namespace {

// close, and the end of the run's closing when other threads may still use
// the files (`for_the_run`): then a file opened by name is ended but kept,
// its stream written out and left open, its record left in the chain, so
// that a thread that waits for the file's lock never finds it freed.
void close_file(AFCB*& file, bool for_the_run) {
    operation_hold hold(file);
    check_file_open(file);
    if (file->locks_held != 0 && !for_the_run)
        refuse_held(file, messages::cannot_close);
    // A polled terminal is not left raw behind a record that is gone.
    if (polling()) [[unlikely]]
        end_polling(file);
    // A file opened by name is the layer's own: its stream is closed and
    // its record freed, on every path.
    if (file->storage != nullptr) [[unlikely]] {
        close_by_name(file, hold, for_the_run);
        return;
    }
    file->afcb_close();
    // The stream is not closed here: a standard file's stream stays open,
    // and the platform flushes and closes it at exit, after everything else
    // has been written; a file of the caller's own is over a stream that
    // the caller opened and closes. No record is freed either: the standard
    // records are static, and the others are their owners'.
    unchain_file(file);
    // The record forgets its stream: from now on it is a file that is not
    // open, through every handle that still refers to it (a fixed handle
    // such as standard_out among them), and closing it again raises
    // instead of unchaining it a second time.
    release_stream(file, nullptr);
    file = nullptr;
}

// The longest the end of the run waits for another thread to let go of an
// output file it is writing (one operation, as a rule: a line or a block),
// in steps of a millisecond, unless that thread is writing out standard
// output. An input file is not waited for: its reader may wait for input
// for ever, and it has nothing to write out.
constexpr int end_waits_for_a_writer_ms = 100;

// Takes the lock of an open file for the end of the run, if the file's
// holder lets it go in time: gives the stream held, or null when the file
// is passed over, or was closed by its own thread while the end waited.
runtime::platform::stream take_for_the_end(const AFCB* file) {
    const runtime::platform::stream held = acquire_stream(file);
    if (held == nullptr)
        return nullptr;
    for (int waited = 0; !runtime::platform::try_lock(held); ++waited) {
        if (file->mode == file_mode::IN_FILE)
            return nullptr;
        // A thread in the middle of writing out standard output is waited
        // for as long as its write takes: passed over, the same bytes
        // would go out again when the C library writes out its streams at
        // exit.
        if (static_cast<const Text_AFCB*>(file)->writing_out.load(std::memory_order_relaxed))
            waited = 0;
        else if (waited == end_waits_for_a_writer_ms)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (acquire_stream(file) != held) {
        runtime::platform::unlock(held);
        return nullptr;
    }
    return held;
}

}  // namespace

void close(AFCB*& file) { close_file(file, false); }

void finalize() {
    // Each file's successor is taken before the file is closed, since
    // closing unchains it. A file that cannot be closed (a full disk) must
    // not cost the others their last lines, their buffers or, for a
    // temporary file, its deletion: every file is closed, and the first
    // failure goes on to the caller afterwards, as it is. A temporary file
    // is deleted by its own close.
    //
    // With other threads about, they may still be reading and writing
    // while the process ends. Each file is then closed under its lock, and
    // a file opened by name keeps its record and its stream (written out,
    // not closed): a thread that waits for the file's lock, or holds its
    // handle, never finds them freed. What such a thread does next finds
    // the file closed: STATUS_ERROR, whose raise waits for the end when a
    // failure ends the run. A file that another thread does not let go of
    // in time is passed over, left as it is: the C library writes out what
    // its stream holds when the process exits.
    const bool other_threads = !runtime::platform::one_thread();
    std::exception_ptr first_failure;
    const chain_hold chain;
    for (AFCB* file = open_files; file != nullptr;) {
        AFCB* const older = file->next_open;
        const runtime::platform::stream held = other_threads ? take_for_the_end(file) : nullptr;
        if (!other_threads || held != nullptr) {
            try {
                close_file(file, other_threads);
            } catch (const failures::failure&) {
                if (!first_failure)
                    first_failure = std::current_exception();
            }
            if (held != nullptr)
                runtime::platform::unlock(held);
        }
        file = older;
    }
    if (first_failure)
        std::rethrow_exception(first_failure);
}

namespace {

// A fork copies the chain whole: no thread is changing it at that moment.
// The child's only thread is not the one that took the lock, to the lock:
// it gets the lock anew, free. A parent with other threads has its
// streams' locks made anew in the child by the C library too.
bool forking_with_threads = false;
void hold_chain_for_fork() {
    chain_lock.lock();
    forking_with_threads = !runtime::platform::one_thread();
}
void release_chain_in_parent() { chain_lock.unlock(); }
// In the child, what the parent's output files held is the parent's to
// write (forget_parents_output), once the chain is free again.
void start_child() {
    ::new (&chain_lock) std::recursive_mutex();
    if (forking_with_threads)
        streams_made_anew.fetch_add(1, std::memory_order_relaxed);
    forget_parents_output();
}

}  // namespace

void forget_parents_output() {
    // The child is alone in its copy of the process, so the chain holds
    // still while it is walked.
    for (AFCB* file = open_files; file != nullptr; file = file->next_open) {
        if (file->stream == nullptr || file->mode == file_mode::IN_FILE)
            continue;
        runtime::platform::discard_output(file->stream);
        static_cast<Text_AFCB*>(file)->first_unwritten = {};
    }
}

void register_closing() {
    failures::register_finalizer(&finalize);
    runtime::platform::around_fork(&hold_chain_for_fork, &release_chain_in_parent, &start_child);
}

}  // namespace text_io::file_io
