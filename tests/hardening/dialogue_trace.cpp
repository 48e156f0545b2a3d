#include "dialogue_trace.hpp"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace hardening {
namespace {

constexpr const char* device_error = "RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR";

// What each failing call raises, by the place it is made from.
constexpr const char* block_write = "s-fileio:1083";      // put, put_line
constexpr const char* line_mark_write = "a-textio:1194";  // new_line
constexpr const char* character_put = "a-textio:1069";    // put of a character
constexpr const char* text_read = "a-textio:778";         // character get
constexpr const char* loader_read = "a-tigeau:101";       // the loaders' own read
constexpr const char* loader_push_back = "a-tigeau:471";  // the loaders' own push-back

constexpr int end_of_input = -1;

bool is_digit(int code) { return code >= '0' && code <= '9'; }

bool is_extended_digit(int code) {
    return is_digit(code) || (code >= 'A' && code <= 'F') || (code >= 'a' && code <= 'f');
}

// The full name that the termination report gives a failure's kind.
std::string_view full_name_of(fuzz_model::failure_kind kind) {
    switch (kind) {
    case fuzz_model::failure_kind::DATA_ERROR:
        return "RUNTIME.IO_EXCEPTIONS.DATA_ERROR";
    case fuzz_model::failure_kind::END_ERROR:
        return "RUNTIME.IO_EXCEPTIONS.END_ERROR";
    case fuzz_model::failure_kind::CONSTRAINT_ERROR:
        return "CONSTRAINT_ERROR";
    case fuzz_model::failure_kind::none:
        break;
    }
    throw std::logic_error("a run ended by a failure that is none");
}

}  // namespace

dialogue_trace::dialogue_trace(std::string input, bool regular_file)
    : input_(std::move(input)), regular_file_(regular_file) {}

void dialogue_trace::write(call_kind kind, std::string bytes, const char* raises,
                           const char* step, bool leaves_line_open) {
    calls_.push_back({kind, platform_call::role::output, std::move(bytes), raises, step,
                      leaves_line_open});
    line_open_ = leaves_line_open;
}

void dialogue_trace::put(std::string_view text) {
    // An empty string is no write at all.
    if (!text.empty())
        write(call_kind::fwrite, std::string(text), block_write, "put", true);
}

void dialogue_trace::put_line(std::string_view text) {
    // The dialogue's lines are far below the 512 characters that go out
    // with their line mark in one block.
    write(call_kind::fwrite, std::string(text) + '\n', block_write, "put_line", false);
}

void dialogue_trace::new_line() {
    write(call_kind::fputc, "\n", line_mark_write, "new_line", false);
}

void dialogue_trace::put_character(char item) {
    write(call_kind::fputc, std::string(1, item), character_put, "put of a character", true);
}

void dialogue_trace::put_integer(std::int32_t value, int width) {
    // The image, blanks before it up to the width: " 3", "10".
    std::string image = std::to_string(value);
    if (image.size() < static_cast<std::size_t>(width))
        image.insert(0, static_cast<std::size_t>(width) - image.size(), ' ');
    write(call_kind::fwrite, std::move(image), block_write, "put of an integer", true);
}

int dialogue_trace::read(const char* raises, const char* step) {
    const int code =
        next_ < input_.size() ? static_cast<unsigned char>(input_[next_++]) : end_of_input;
    calls_.push_back({call_kind::fgetc, platform_call::role::input,
                      code == end_of_input ? std::string() : std::string(1, char(code)), raises,
                      step});
    return code;
}

void dialogue_trace::push_back(int code, const char* step) {
    // End of input is never pushed back: there is no character to push.
    if (code == end_of_input)
        return;
    --next_;
    calls_.push_back({call_kind::ungetc, platform_call::role::input, std::string(1, char(code)),
                      loader_push_back, step});
}

int dialogue_trace::next_character() {
    for (;;) {
        const int code = read(text_read, "character get");
        if (code == '\n' || (code == '\f' && regular_file_))
            continue;
        return code;
    }
}

fuzz_model::character_outcome dialogue_trace::get_character() {
    const std::size_t start = next_;
    const fuzz_model::character_outcome verdict = fuzz_model::read_character(
        std::string_view(input_).substr(start), regular_file_, {});
    next_character();
    if (next_ - start != verdict.consumed)
        throw std::logic_error("the character get consumes " + std::to_string(next_ - start) +
                               " characters, the read model " +
                               std::to_string(verdict.consumed));
    return verdict;
}

int dialogue_trace::load_one_of(int next, std::string_view wanted, const char* step) {
    if (next != end_of_input && wanted.find(static_cast<char>(next)) != std::string_view::npos)
        return read(loader_read, step);
    return next;
}

int dialogue_trace::load_run(int next, bool extended, const char* step) {
    auto is_run_digit = [extended](int code) {
        return extended ? is_extended_digit(code) : is_digit(code);
    };
    if (!is_run_digit(next))
        return next;
    bool after_digit = false;
    while (is_run_digit(next) || (next == '_' && after_digit)) {
        after_digit = is_run_digit(next);
        next = read(loader_read, step);
    }
    return next;
}

fuzz_model::read_outcome dialogue_trace::get_integer() {
    const std::size_t start = next_;
    const fuzz_model::read_outcome verdict = fuzz_model::read_integer(
        std::string_view(input_).substr(start), {0, regular_file_, true}, {});

    // The initial skip reads through the character get, which passes over
    // line marks itself; blanks are passed over here. The first other
    // character is where the literal starts.
    int next;
    do {
        next = next_character();
    } while (next == ' ' || next == '\t');

    // Each character is read once. The one that decides the next step is
    // carried from step to step; a step that takes it reads the one after.
    // Only the character that ends the literal is pushed back.
    next = load_one_of(next, "+-", "sign");
    if (is_digit(next)) {
        next = load_run(next, false, "digits");
        if (next == '#' || next == ':') {
            const char mark = static_cast<char>(next);
            next = read(loader_read, "base mark");
            next = load_run(next, true, "based digits");
            next = load_one_of(next, std::string_view(&mark, 1), "closing mark");
        }
        if (next == 'E' || next == 'e') {
            next = read(loader_read, "exponent mark");
            next = load_one_of(next, "+-", "exponent sign");
            next = load_run(next, false, "exponent digits");
        }
    }
    push_back(next, "end of the literal");

    if (next_ - start != verdict.consumed)
        throw std::logic_error("the loaders consume " + std::to_string(next_ - start) +
                               " characters, the read model " +
                               std::to_string(verdict.consumed));
    return verdict;
}

void dialogue_trace::end_normally() {
    if (line_open_)
        calls_.push_back({call_kind::fputc, platform_call::role::line_end, "\n", nullptr,
                          "shut-down"});
    exit_status_ = 0;
}

void dialogue_trace::end_by_failure(fuzz_model::failure_kind kind, std::string_view message) {
    if (line_open_)
        calls_.push_back({call_kind::fputc, platform_call::role::line_end, "\n", nullptr,
                          "shut-down"});
    calls_.push_back({call_kind::write_all, platform_call::role::report,
                      "\nraised " + std::string(full_name_of(kind)) + " : " +
                          std::string(message) + "\n",
                      nullptr, "termination report"});
    exit_status_ = 1;
}

long dialogue_trace::count(call_kind kind) const {
    long made = 0;
    for (const platform_call& call : calls_)
        made += call.kind == kind ? 1 : 0;
    return made;
}

std::size_t dialogue_trace::index_of(call_kind kind, long nth) const {
    long seen = 0;
    for (std::size_t index = 0; index < calls_.size(); ++index)
        if (calls_[index].kind == kind && ++seen == nth)
            return index;
    throw std::out_of_range("no such call");
}

outcome dialogue_trace::unfaulted() const {
    outcome result;
    for (const platform_call& call : calls_) {
        if (call.part == platform_call::role::output || call.part == platform_call::role::line_end)
            result.out += call.bytes;
        else if (call.part == platform_call::role::report)
            result.err += call.bytes;
    }
    result.exit_status = exit_status_;
    return result;
}

outcome dialogue_trace::faulted_at(std::size_t index) const {
    const platform_call& failing = calls_.at(index);
    outcome result = unfaulted();
    switch (failing.part) {
    case platform_call::role::report:
        // A report that standard error does not take is lost; the exit
        // status stays.
        result.err.clear();
        return result;
    case platform_call::role::line_end:
        // The shut-down's failure cannot take the place of the failure that
        // ends the run: only the line mark is missing.
        result.out.pop_back();
        return result;
    case platform_call::role::input:
    case platform_call::role::output:
        break;
    }
    // The DEVICE_ERROR ends the run here: what the calls before it wrote
    // stays written, a short block write leaves the part it wrote, and the
    // shut-down ends the line that was open before the failing call (a
    // failed write moves no column).
    result.out.clear();
    bool line_open = false;
    for (std::size_t before = 0; before < index; ++before) {
        if (calls_[before].part == platform_call::role::output) {
            result.out += calls_[before].bytes;
            line_open = calls_[before].leaves_line_open;
        }
    }
    if (failing.kind == call_kind::fwrite)
        result.out += failing.bytes.substr(0, failing.bytes.size() / 2);
    if (line_open)
        result.out += '\n';
    result.err = "\nraised " + std::string(device_error) + " : " + failing.raises + "\n";
    result.exit_status = 1;
    return result;
}

dialogue_trace search_dialogue(std::string input, bool regular_file) {
    dialogue_trace run(std::move(input), regular_file);
    const fuzz_model::dialogue_end end = fuzz_model::walk_dialogue(run);
    if (end.failure == fuzz_model::failure_kind::none)
        run.end_normally();
    else
        run.end_by_failure(end.failure, end.message);
    return run;
}

}  // namespace hardening
