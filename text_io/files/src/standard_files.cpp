// The three standard files and the current files, and the start-up that
// makes them text files over the platform's standard streams.
//
// The records are static and constant-initialized: they exist, with their
// initial values, before any code of the program runs, and no constructor
// or destructor of theirs is ever called.
#include <cerrno>

#include "characters/characters.hpp"
#include "failures/end_of_run.hpp"
#include "messages.hpp"
#include "platform/stream.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

constinit Text_AFCB standard_in_afcb{text_io::file_mode::IN_FILE, "*stdin"};
constinit Text_AFCB standard_out_afcb{text_io::file_mode::OUT_FILE, "*stdout"};
constinit Text_AFCB standard_err_afcb{text_io::file_mode::OUT_FILE, "*stderr"};

constinit file_type const standard_in = &standard_in_afcb;
constinit file_type const standard_out = &standard_out_afcb;
constinit file_type const standard_err = &standard_err_afcb;

// Null until start-up: an operation called before then finds no open file
// and says so, instead of writing to a stream that is not set.
constinit std::atomic<file_type> current_in = nullptr;
constinit std::atomic<file_type> current_out = nullptr;
constinit std::atomic<file_type> current_err = nullptr;

namespace {

// The start-up sets up the standard files once; a second call must not
// chain the files again, since a file chained twice links to itself.
constinit bool started = false;

// What stands in for the shut-down when a signal ends the run: it may not
// take a lock or allocate, so it cannot close the files, but it writes out
// what standard output holds and ends the open last lines of the standard
// output files straight on their descriptors, standard error first, as the
// shut-down does. Whether a line is open is told by the last byte written,
// which the buffer's own pointers give (the column is counted only after a
// write returns, and may lag it).
void end_open_lines_at_once() {
    for (Text_AFCB* file : {&standard_err_afcb, &standard_out_afcb}) {
        if (file->stream == nullptr)
            continue;
        // Bytes that a write-out had handed over are out: only their last
        // one is asked of the buffer.
        const int held_last = file->writing_out.load(std::memory_order_relaxed)
                                  ? runtime::platform::last_pending_output(file->stream)
                                  : runtime::platform::write_out_at_once(file->stream);
        const int last = held_last >= 0 ? held_last : file->last_written;
        if (last >= 0 && last != '\n')
            runtime::platform::write_at_once(file->stream, "\n", 1);
    }
}

// Before standard input, or any other input but a disk file, asks its
// descriptor for more: whatever standard output holds goes out first, so
// that a prompt is seen before the program may wait for its answer (a
// terminal's user, or the process at the other end of a pipe, may be
// waiting for it to answer). Reading a disk file waits for no one: a
// filter over one writes its output in whole buffers. Called with the
// input's file held; standard output is held after it, if it is free: a
// thread that holds standard output (a file_lock around a question and
// its answer) and waits for this input is not waited for; its own read
// writes out what it asked.
void write_out_before_input(runtime::platform::stream input) {
    if (!standard_out_afcb.tracks_unwritten || input == runtime::platform::standard_output())
        return;
    const file_io::operation_hold hold(&standard_out_afcb, file_io::operation_hold::if_free{});
    if (!hold.held() || runtime::platform::pending_output(standard_out_afcb.stream) == 0)
        return;
    const bool reads_a_disk_file = input == runtime::platform::standard_input()
                                       ? standard_in_afcb.is_regular_file
                                       : runtime::platform::is_regular_file(input);
    if (!reads_a_disk_file)
        write_out(standard_out_afcb);
}

}  // namespace

std::string_view write_failure_reason(const Text_AFCB& file, int error) {
    if (error == EPIPE && file.stream != nullptr &&
        file.stream == runtime::platform::standard_output())
        return messages::reader_gone_reason;
    return messages::write_error_reason;
}

bool reader_of_standard_output_gone(const failures::failure& failed) {
    return failed.reason() == messages::reader_gone_reason;
}

int write_out_held(Text_AFCB& file) {
    if (!file.tracks_unwritten || runtime::platform::pending_output(file.stream) == 0)
        return 0;
    file.first_unwritten = {};
    file.writing_out.store(true, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int error = runtime::platform::flush(file.stream);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    file.writing_out.store(false, std::memory_order_relaxed);
    if (error != 0)
        runtime::platform::discard_output(file.stream);
    return error;
}

void write_out_if_free(Text_AFCB& file) {
    const file_io::operation_hold hold(&file, file_io::operation_hold::if_free{});
    if (hold.held())
        write_out(file);
}

void write_out(Text_AFCB& file) {
    const file_io::operation_hold hold(&file);
    const std::string_view message =
        file.first_unwritten.empty() ? messages::block_not_written : file.first_unwritten;
    const int error = write_out_held(file);
    if (error != 0)
        characters::raise_on_file(failures::DEVICE_ERROR, message, &file,
                                  write_failure_reason(file, error));
}

void open_standard_files(line_end input_line_ends) {
    if (started)
        return;
    started = true;
    file_io::register_closing();

    current_in = standard_in;
    current_out = standard_out;
    current_err = standard_err;

    standard_err_afcb.attach(runtime::platform::standard_error());
    standard_in_afcb.attach(runtime::platform::standard_input());
    standard_in_afcb.line_ends = input_line_ends;
    if (input_line_ends == line_end::crlf)
        standard_in_afcb.form = "line_end=crlf";
    standard_out_afcb.attach(runtime::platform::standard_output());

    // Chained oldest first, so the chain (and the shut-down) runs standard
    // error, standard output, standard input.
    file_io::chain_file(standard_in);
    file_io::chain_file(standard_out);
    file_io::chain_file(standard_err);

    // Standard input keeps the platform's buffering: reading ahead is safe.
    // Standard output keeps it too, unless a person watches it (a
    // terminal) or a write of it may be refused for now (a non-blocking
    // descriptor, made unbuffered when attached); what it holds is written
    // out wherever something may wait on it. Standard error writes at once.
    if (runtime::platform::is_terminal(standard_out_afcb.stream))
        file_io::make_unbuffered(standard_out);
    standard_out_afcb.tracks_unwritten =
        runtime::platform::is_buffered(standard_out_afcb.stream);
    if (standard_out_afcb.tracks_unwritten)
        runtime::platform::give_static_buffer(standard_out_afcb.stream);
    file_io::make_unbuffered(standard_err);
    standard_err_afcb.writes_out_standard_output = true;
    runtime::platform::set_before_refill(&write_out_before_input);
    failures::register_signal_safe_finalizer(&end_open_lines_at_once);
}

// ---------------------------------------------------------------------------
// Changing the current files, and the handles as values.

namespace {

// Takes the file to make current, and the words that end its failures; a
// file that is not open, or open in the other direction, stays out.
void check_current(file_type file, bool for_input, std::string_view not_open,
                   std::string_view wrong_mode) {
    if (!file_io::is_open(file))
        messages::raise_about_file(failures::STATUS_ERROR, messages::cannot_make_current,
                                   file == nullptr ? std::string_view() : file->name, not_open);
    // As the read and write checks have it: input refuses the output modes,
    // output refuses IN_FILE.
    const bool wrong = for_input ? file->mode == text_io::file_mode::OUT_FILE ||
                                       file->mode == text_io::file_mode::APPEND_FILE
                                 : file->mode == text_io::file_mode::IN_FILE;
    if (wrong)
        messages::raise_about_file(failures::MODE_ERROR, messages::cannot_make_current,
                                   file->name, wrong_mode);
}

}  // namespace

void set_input(file_type file) {
    const file_io::operation_hold hold(file);
    check_current(file, true, messages::current_input_not_open,
                  messages::current_input_wrong_mode);
    current_in = file;
}

void set_output(file_type file) {
    const file_io::operation_hold hold(file);
    check_current(file, false, messages::current_output_not_open,
                  messages::current_output_wrong_mode);
    current_out = file;
}

void set_error(file_type file) {
    const file_io::operation_hold hold(file);
    check_current(file, false, messages::current_error_not_open,
                  messages::current_error_wrong_mode);
    current_err = file;
}

file_type standard_input() { return standard_in; }
file_type standard_output() { return standard_out; }
file_type standard_error() { return standard_err; }
file_type current_input() { return current_in; }
file_type current_output() { return current_out; }
file_type current_error() { return current_err; }

}  // namespace text_io
