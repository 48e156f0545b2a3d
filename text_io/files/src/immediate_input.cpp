// Reading a key at once: get_immediate gives the next character as soon as
// there is one, a line mark included, instead of the next character of a
// line once the line is complete. On a terminal that takes raw mode
// (platform/terminal.hpp): for the one read of the form that waits, and,
// from the first call of the form that never waits (polling), until the
// file is read in a way that may wait. The terminal's settings must come
// back however the run ends, so the first read that may need raw mode
// registers their putting back with the end of the run.
#include "characters/characters.hpp"
#include "failures/end_of_run.hpp"
#include "failures/raise.hpp"
#include "failures/shut_down.hpp"
#include "messages.hpp"
#include "platform/stream.hpp"
#include "platform/terminal.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io::file_io {

constinit std::atomic<const AFCB*> polled_file{nullptr};

}  // namespace text_io::file_io

namespace text_io {
namespace {

void put_terminal_back() { runtime::platform::restore_terminal_at_end(); }

// Once in a process: the shut-down (a normal end, and the end by a failure
// that no handler takes, which is also where a processor fault ends) and
// the end by a sent signal both put the terminal back. Each registration
// is made once even when the other one raised.
void register_terminal_restoring() {
    static const bool at_shut_down = [] {
        failures::register_finalizer(&put_terminal_back);
        return true;
    }();
    static const bool at_signal = [] {
        failures::register_signal_safe_finalizer(&put_terminal_back);
        return true;
    }();
    static_cast<void>(at_shut_down);
    static_cast<void>(at_signal);
}

// The file's terminal in raw mode for one scope, if the file reads one;
// nothing changes for a pipe or a disk file.
class raw_terminal {
public:
    explicit raw_terminal(file_type file) {
        register_terminal_restoring();
        raw_ = runtime::platform::enter_raw_mode(file->stream);
    }
    ~raw_terminal() {
        if (raw_)
            runtime::platform::leave_raw_mode();
    }
    raw_terminal(const raw_terminal&) = delete;
    raw_terminal& operator=(const raw_terminal&) = delete;

private:
    bool raw_ = false;
};

bool is_polled(file_type file) {
    return file_io::polled_file.load(std::memory_order_relaxed) == file;
}

// Polls `file` from now on: its terminal is held raw until polling ends.
// Again for a file polled already, which makes its terminal raw again if
// something let it go (a stop and a continue, say). Nothing changes for a
// pipe or a disk file, nor while another terminal is raw.
void poll(file_type file) {
    if (is_polled(file)) {
        runtime::platform::hold_raw_mode(file->stream);
        return;
    }
    register_terminal_restoring();
    if (runtime::platform::hold_raw_mode(file->stream))
        file_io::polled_file.store(file);
}

// Characters that the reads take before asking the stream's descriptor:
// the marks and code the record keeps, a push-back, the stream's buffer.
bool has_read_ahead(file_type file) {
    return characters::has_look_ahead(file) || runtime::platform::buffered_input(file->stream) > 0;
}

// Takes the code a read gave, once the terminal is back as it was; gives
// it as get_immediate gives it, counted, or raises.
char take(file_type file, int code) {
    characters::check_read(file, code, messages::get_immediate_read_error);
    if (code == characters::end_of_input)
        characters::raise_on_file(failures::END_ERROR, messages::get_immediate_end, file,
                                  characters::messages::end_of_input_reason);
    if (code == characters::line_mark)
        characters::pass_line_mark(file);
    else if (!characters::passes_page_mark(file, code))
        characters::count_one(file->col);
    return static_cast<char>(code);
}

}  // namespace

void get_immediate(file_type file, char& item) {
    const file_io::operation_hold hold(file);
    file_io::check_poll_status(file);
    if (has_read_ahead(file)) {
        item = take(file, characters::read_as_typed(file));
        return;
    }
    int code = characters::end_of_input;
    if (is_polled(file)) {
        // Held raw between the polls, and left so after this read.
        poll(file);
        code = characters::read_as_typed(file);
    } else {
        const raw_terminal raw(file);
        code = characters::read_as_typed(file);
    }
    item = take(file, code);
}

void get_immediate(char& item) { get_immediate(current_in, item); }

void get_immediate(file_type file, char& item, bool& available) {
    const file_io::operation_hold hold(file);
    file_io::check_poll_status(file);
    // Raw from here on: the keys typed until the next poll are kept as
    // typed, unechoed. And asked in raw mode: a terminal that hands over
    // whole lines has nothing ready until Enter, even with keys typed.
    poll(file);
    if (has_read_ahead(file)) {
        item = take(file, characters::read_as_typed(file));
        available = true;
        return;
    }
    if (!runtime::platform::input_ready_now(file->stream)) {
        // The program goes on without a key, and may poll again and again:
        // what it wrote before asking is out now, not at the next read.
        write_out_if_free(standard_out_afcb);
        item = '\0';
        available = false;
        return;
    }
    // Something is there (a byte, the end, an error): the read does not
    // wait for it.
    item = take(file, characters::read_as_typed(file));
    available = true;
}

void get_immediate(char& item, bool& available) { get_immediate(current_in, item, available); }

void end_polling(file_type file) {
    const file_io::operation_hold hold(file);
    file_io::check_read_status(file);
}

void end_polling() { end_polling(current_in); }

}  // namespace text_io

namespace text_io::file_io {

void end_polling(const AFCB* file) {
    // Cleared first: a read on another thread that sees it still set only
    // takes this out-of-line road and finds its file is not the one.
    const AFCB* expected = file;
    if (polled_file.compare_exchange_strong(expected, nullptr))
        runtime::platform::release_raw_mode();
}

void end_polling_if_look_waits(const AFCB* file, looking how) {
    if (file != polled_file.load())
        return;
    const auto* text_file = static_cast<const Text_AFCB*>(file);
    if (characters::has_look_ahead(text_file))
        return;
    // end_of_file reads past the line marks: with only marks held, it
    // waits for what comes after them.
    const bool held = how == looking::at_next
                          ? runtime::platform::buffered_input(file->stream) > 0
                          : !runtime::platform::buffered_input_all(file->stream, '\n');
    if (!held)
        end_polling(file);
}

}  // namespace text_io::file_io
