// Differential fuzz target: the integer reader against the reference model.
//
// Input layout:
//   byte 0   bit 0: the file is a regular file (page marks are skipped)
//            bit 1: read through the form on a given file, not the current
//                   input (the failed-scan message differs)
//            bit 2: field reads of the width in byte 1; otherwise width 0
//   byte 1   the width of field reads (0 falls back to width 0)
//   rest     the file's whole content
//
// The reads run one after another on the same file, the way the dialogue
// reads numbers: after a DATA_ERROR one character is read, as the dialogue's
// recovery does; END_ERROR ends the run. After each read the outcome (value,
// or kind and message, and the item left alone on failure), the characters
// consumed and the page, line and column counters must match the model;
// any difference prints both and aborts.
//
// The same content is then read from memory, one number after another, each
// read from where the last stopped (a failed read ends the run): every read
// takes as many characters and gives the same value or failure kind as the
// model's read of a disk file with width 0 (a string passes over page marks
// as a disk file does). When the content is a plain decimal literal alone, an
// optional minus and digits only, std::from_chars must read it the same way.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "fuzz_model/read_model.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_text_io.hpp"
#include "text_io/text_io.hpp"

namespace {

// Enough reads to pass several literals and recoveries; every read or
// recovery consumes at least one character, so no input loops.
constexpr int max_reads = 64;

// What an item holds before a read, so that an assignment on failure shows.
constexpr std::int32_t untouched_item = 0x5eed5eed;

struct observed {
    const failures::exception_data* kind = nullptr;  // null on success
    std::string message;
    std::int32_t value = 0;  // the item, or the character read
    std::size_t consumed = 0;
    int left = -1;  // the next character the stream gives, or -1 at its end
    fuzz_model::file_counters counters;
};

const failures::exception_data* kind_of(fuzz_model::failure_kind kind) {
    switch (kind) {
    case fuzz_model::failure_kind::DATA_ERROR:
        return &failures::DATA_ERROR;
    case fuzz_model::failure_kind::END_ERROR:
        return &failures::END_ERROR;
    case fuzz_model::failure_kind::CONSTRAINT_ERROR:
        return &failures::CONSTRAINT_ERROR;
    case fuzz_model::failure_kind::none:
        break;
    }
    return nullptr;
}

std::string describe(const observed& result, bool character_read) {
    std::string text;
    if (result.kind != nullptr) {
        text = std::string(result.kind->full_name) + " \"" + result.message + "\"";
        if (!character_read && result.value != untouched_item)
            text += " (item assigned " + std::to_string(result.value) + ")";
    } else {
        text = (character_read ? "character " : "value ") + std::to_string(result.value);
    }
    return text + ", consumed " + std::to_string(result.consumed) + ", left " +
           std::to_string(result.left) + ", page/line/col " +
           std::to_string(result.counters.page) + "/" + std::to_string(result.counters.line) + "/" +
           std::to_string(result.counters.col);
}

bool same(const observed& model, const observed& production, bool character_read) {
    if (model.kind != production.kind || model.consumed != production.consumed ||
        model.left != production.left || !(model.counters == production.counters))
        return false;
    if (model.kind != nullptr)
        return model.message == production.message &&
               (character_read || production.value == untouched_item);
    return model.value == production.value;
}

[[noreturn]] void report_difference(std::string_view content, std::uint8_t setup,
                                    std::uint8_t width_byte, int read_number,
                                    const char* what, std::size_t offset,
                                    const observed& model, const observed& production,
                                    bool character_read) {
    std::fprintf(stderr,
                 "\ninteger reader differs from the model\n"
                 "  setup byte 0x%02x, width byte %u\n"
                 "  content \"%s\"\n"
                 "  read %d (%s) at offset %zu, ahead \"%s\"\n"
                 "  model:      %s\n"
                 "  production: %s\n",
                 setup, width_byte, test_support::visible(content).c_str(), read_number, what,
                 offset, test_support::visible(content.substr(offset, 40)).c_str(),
                 describe(model, character_read).c_str(),
                 describe(production, character_read).c_str());
    std::abort();
}

fuzz_model::file_counters counters_of(const text_io::Text_AFCB& file) {
    return fuzz_model::file_counters{file.page, file.line, file.col};
}

// Runs one production read, which stores what it read into `item`, and notes
// the failure it raised, if any, and what it consumed.
template <typename Read>
observed observe(text_io::Text_AFCB& file, std::int32_t& item, Read read) {
    observed result;
    const long before = std::ftell(file.stream);
    try {
        read();
    } catch (const failures::failure& taken) {
        result.kind = taken.id();
        result.message = std::string(taken.message());
    }
    result.value = item;
    result.consumed = static_cast<std::size_t>(std::ftell(file.stream) - before);
    // The character given back is looked at and given back again, which
    // leaves the stream as the read left it.
    result.left = std::fgetc(file.stream);
    if (result.left != EOF)
        std::ungetc(result.left, file.stream);
    result.counters = counters_of(file);
    return result;
}

int left_after(std::string_view ahead, std::size_t consumed) {
    return consumed < ahead.size() ? static_cast<unsigned char>(ahead[consumed]) : -1;
}

observed from_model(const fuzz_model::read_outcome& outcome, std::string_view ahead) {
    const bool failed = outcome.failure != fuzz_model::failure_kind::none;
    return observed{kind_of(outcome.failure), std::string(outcome.message),
                    failed ? untouched_item : outcome.value, outcome.consumed,
                    left_after(ahead, outcome.consumed), outcome.counters};
}

observed from_model(const fuzz_model::character_outcome& outcome, std::string_view ahead) {
    return observed{kind_of(outcome.failure), std::string(outcome.message), outcome.item,
                    outcome.consumed, left_after(ahead, outcome.consumed), outcome.counters};
}

[[noreturn]] void report_memory_difference(std::string_view content, std::size_t offset,
                                           const char* against, const std::string& expected,
                                           const std::string& production) {
    std::fprintf(stderr,
                 "\nthe read from memory differs from %s\n"
                 "  content \"%s\"\n"
                 "  read at offset %zu, ahead \"%s\"\n"
                 "  expected:   %s\n"
                 "  production: %s\n",
                 against, test_support::visible(content).c_str(), offset,
                 test_support::visible(content.substr(offset, 40)).c_str(), expected.c_str(),
                 production.c_str());
    std::abort();
}

std::string describe_memory_read(const failures::exception_data* kind, const std::string& message,
                                 std::int32_t value, std::size_t taken) {
    if (kind != nullptr)
        return std::string(kind->full_name) + " \"" + message + "\" (item " +
               std::to_string(value) + ")";
    return "value " + std::to_string(value) + ", taken " + std::to_string(taken);
}

// Reads `content` from memory number after number against the model of a
// disk file read with width 0.
void check_memory_reads(std::string_view content) {
    fuzz_model::read_settings settings;
    settings.regular_file = true;
    std::size_t offset = 0;
    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        const std::string_view ahead = content.substr(offset);
        const fuzz_model::read_outcome expected =
            fuzz_model::read_integer(ahead, settings, fuzz_model::file_counters{});
        std::int32_t item = untouched_item;
        std::size_t taken = 0;
        const failures::exception_data* kind = nullptr;
        std::string message;
        try {
            taken = integer_text_io::get(ahead, item);
        } catch (const failures::failure& taken_failure) {
            kind = taken_failure.id();
            message = std::string(taken_failure.message());
        }
        const bool failed = expected.failure != fuzz_model::failure_kind::none;
        const bool same_read =
            kind == kind_of(expected.failure) &&
            (failed ? item == untouched_item
                    : item == expected.value && taken == expected.consumed);
        if (!same_read)
            report_memory_difference(
                content, offset, "the model",
                describe_memory_read(kind_of(expected.failure), std::string(expected.message),
                                     failed ? untouched_item : expected.value, expected.consumed),
                describe_memory_read(kind, message, item, taken));
        if (failed)
            return;
        offset += taken;
    }
}

// A plain decimal literal, an optional minus and 1 to 30 digits: get and
// std::from_chars agree on its value or on refusing it (a value out of
// range), and both take all of it.
void check_against_from_chars(std::string_view content) {
    const std::size_t digits_from = !content.empty() && content[0] == '-' ? 1 : 0;
    if (content.size() == digits_from || content.size() > digits_from + 30 ||
        content.find_first_not_of("0123456789", digits_from) != std::string_view::npos)
        return;
    std::int32_t expected = untouched_item;
    const std::from_chars_result converted =
        std::from_chars(content.data(), content.data() + content.size(), expected);
    std::int32_t item = untouched_item;
    std::size_t taken = 0;
    const failures::exception_data* kind = nullptr;
    std::string message;
    try {
        taken = integer_text_io::get(content, item);
    } catch (const failures::failure& taken_failure) {
        kind = taken_failure.id();
        message = std::string(taken_failure.message());
    }
    const bool converts = converted.ec == std::errc{};
    const bool same_read =
        converts ? kind == nullptr && item == expected && taken == content.size()
                 : kind == &failures::DATA_ERROR && item == untouched_item;
    if (!same_read)
        report_memory_difference(content, 0, "std::from_chars",
                                 converts ? describe_memory_read(nullptr, "", expected,
                                                                 content.size())
                                          : std::string("out of range"),
                                 describe_memory_read(kind, message, item, taken));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t setup = data[0];
    const std::uint8_t width_byte = data[1];
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);

    fuzz_model::read_settings settings;
    settings.regular_file = (setup & 1) != 0;
    settings.on_current_input = (setup & 2) == 0;
    settings.width = (setup & 4) != 0 ? width_byte : 0;

    // fmemopen in read mode takes the buffer as the content, NUL bytes
    // included; the copy keeps the input itself unwritten.
    std::string buffer = content;
    std::FILE* stream = fmemopen(buffer.data(), buffer.size(), "r");
    if (stream == nullptr)
        std::abort();

    text_io::Text_AFCB file(stream, file_io::file_mode::IN_FILE, settings.regular_file);
    text_io::Text_AFCB* const saved_current_in = text_io::current_in;
    text_io::current_in = &file;

    std::size_t offset = 0;
    fuzz_model::file_counters counters;
    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        const std::string_view ahead = std::string_view(content).substr(offset);
        const fuzz_model::read_outcome expected =
            fuzz_model::read_integer(ahead, settings, counters);
        std::int32_t item = untouched_item;
        const observed production = observe(file, item, [&] {
            if (settings.on_current_input)
                integer_text_io::get(item, settings.width);
            else
                integer_text_io::get(&file, item, settings.width);
        });
        if (!same(from_model(expected, ahead), production, false))
            report_difference(content, setup, width_byte, read_number, "integer", offset,
                              from_model(expected, ahead), production, false);
        offset += expected.consumed;
        counters = expected.counters;
        if (expected.failure == fuzz_model::failure_kind::END_ERROR)
            break;
        if (expected.failure == fuzz_model::failure_kind::none)
            continue;

        const std::string_view after_failure = std::string_view(content).substr(offset);
        const fuzz_model::character_outcome recovery =
            fuzz_model::read_character(after_failure, settings.regular_file, counters);
        std::int32_t character = 0;
        const observed production_character = observe(file, character, [&] {
            const char read = settings.on_current_input ? text_io::get() : text_io::get(&file);
            character = static_cast<unsigned char>(read);
        });
        if (!same(from_model(recovery, after_failure), production_character, true))
            report_difference(content, setup, width_byte, read_number, "character after it",
                              offset, from_model(recovery, after_failure), production_character,
                              true);
        offset += recovery.consumed;
        counters = recovery.counters;
        if (recovery.failure == fuzz_model::failure_kind::END_ERROR)
            break;
    }

    text_io::current_in = saved_current_in;
    std::fclose(stream);

    check_memory_reads(content);
    check_against_from_chars(content);
    return 0;
}
