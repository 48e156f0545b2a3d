// Reading a key at once: get_immediate gives the next character as soon as
// there is one, a line mark included, instead of the next character of a
// line once the line is complete. On a terminal that takes raw mode for the
// one read (platform/terminal.hpp), and the terminal's settings must come
// back however the run ends, so the first read that may need it registers
// their putting back with the end of the run.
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
    file_io::check_read_status(file);
    if (has_read_ahead(file)) {
        item = take(file, characters::read(file));
        return;
    }
    int code = characters::end_of_input;
    {
        const raw_terminal raw(file);
        code = characters::read(file);
    }
    item = take(file, code);
}

void get_immediate(char& item) { get_immediate(current_in, item); }

void get_immediate(file_type file, char& item, bool& available) {
    file_io::check_read_status(file);
    if (has_read_ahead(file)) {
        item = take(file, characters::read(file));
        available = true;
        return;
    }
    int code = characters::end_of_input;
    {
        // Asked in raw mode: a terminal that hands over whole lines has
        // nothing ready until Enter, even with keys typed.
        const raw_terminal raw(file);
        if (!runtime::platform::input_ready_now(file->stream)) {
            item = '\0';
            available = false;
            return;
        }
        // Something is there (a byte, the end, an error): the read does
        // not wait for it.
        code = characters::read(file);
    }
    item = take(file, code);
    available = true;
}

void get_immediate(char& item, bool& available) { get_immediate(current_in, item, available); }

}  // namespace text_io
