// The files that are open: a text file record opened over a platform
// stream, the chain of open files, closing one file, and the clean-up that
// closes them all when the run ends, an open last output line ended first.
#include <exception>

#include "characters/characters.hpp"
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
// older files through next_open and back through prev_open. The text files
// are for one thread, as their counters are, so the chain takes no lock.

namespace text_io::file_io {

constinit AFCB* open_files = nullptr;

namespace {

bool is_chained(const AFCB* file) { return file->prev_open != nullptr || open_files == file; }

// Takes a file; when it is chained, links its neighbours (or open_files,
// for the head) past it and clears its own links.
void unchain_file(AFCB* file) {
    // A record that was never chained (a file of the caller's own, opened
    // over a stream of theirs) has nothing to unlink: taking it for the
    // head would drop every file after the head from the chain.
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
    file->next_open = open_files;
    file->prev_open = nullptr;
    if (open_files != nullptr)
        open_files->prev_open = file;
    open_files = file;
}

AFCB::~AFCB() { unchain_file(this); }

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
    if (this == current_in)
        current_in = nullptr;
    else if (this == current_out)
        current_out = nullptr;
    else if (this == current_err)
        current_err = nullptr;
    terminate_line(this);
    // What the stream keeps for its reader goes out now, so that a failure
    // to write it is told while the run can still report it.
    write_out(*this);
}

}  // namespace text_io

namespace text_io::file_io {

void close(AFCB*& file) {
    check_file_open(file);
    // A polled terminal is not left raw behind a record that is gone.
    if (polling()) [[unlikely]]
        end_polling(file);
    // A file opened by name is the layer's own: its stream is closed and
    // its record freed, on every path.
    if (file->storage != nullptr) [[unlikely]] {
        close_by_name(file);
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
    file->stream = nullptr;
    file = nullptr;
}

void finalize() {
    // Each file's successor is taken before the file is closed, since
    // closing unchains it. A file that cannot be closed (a full disk) must
    // not cost the others their last lines, their buffers or, for a
    // temporary file, its deletion: every file is closed, and the first
    // failure goes on to the caller afterwards, as it is. A temporary file
    // is deleted by its own close.
    std::exception_ptr first_failure;
    AFCB* file = open_files;
    while (file != nullptr) {
        AFCB* const older = file->next_open;
        try {
            close(file);
        } catch (const failures::failure&) {
            if (!first_failure)
                first_failure = std::current_exception();
        }
        file = older;
    }
    if (first_failure)
        std::rethrow_exception(first_failure);
}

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
    runtime::platform::on_fork_child(&forget_parents_output);
}

}  // namespace text_io::file_io
