// Differential fuzz target: the integer reader against the reference model,
// for each of the eight integer types it reads.
//
// Input layout:
//   byte 0   bit 0: the file is a regular file (page marks are skipped)
//            bit 1: read through the form on a given file, not the current
//                   input (the failed-scan message differs)
//            bit 2: field reads of the width in byte 1; otherwise width 0
//            bits 3..5: the type read into: 0 int32 (so inputs written
//                   before the other types keep their meaning), 1 int8,
//                   2 int16, 3 int64, 4 uint8, 5 uint16, 6 uint32, 7 uint64
//            bits 6..7: unused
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
// The same content is then read from memory into the same type, one number
// after another, each read from where the last stopped (a failed read ends
// the run): every read takes as many characters and gives the same value or
// failure kind as the model's read of a disk file with width 0 (a string
// passes over page marks as a disk file does), and leaves the item alone
// when it fails. When the content is a plain decimal literal alone (digits
// only, after an optional minus for a signed type), std::from_chars must
// read it the same way.
//
// Last, the form that gives its failure as a value, try_get, reads the
// same content beside get, on a file of its own in the same form, read by
// read (the same recovery after a DATA_ERROR): the same value, or the same
// failure kind, reason, line and column as get's failure, the same
// characters taken (its count against the stream's own), the same
// counters and the same character left. From memory, try_get and get of a
// string agree likewise (the position in place of the line and column),
// and a failed try_get takes as many characters as the model's read of a
// disk file holding the string.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "fuzz_model/read_model.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

// Enough reads to pass several literals and recoveries; every read or
// recovery consumes at least one character, so no input loops.
constexpr int max_reads = 64;

// What an item holds before a read, so that an assignment on failure shows:
// the pattern cut to the type's width.
template <typename Num>
constexpr Num untouched_item = static_cast<Num>(0x5eed5eed5eed5eedu);

const char* type_name(std::uint8_t type_bits) {
    constexpr const char* names[] = {"int32", "int8",   "int16",  "int64",
                                     "uint8", "uint16", "uint32", "uint64"};
    return names[type_bits & 7];
}

// One read's result, the item written as decimal text so that one shape
// serves every type and the character reads.
struct observed {
    const failures::exception_data* kind = nullptr;  // null on success
    std::string message;
    std::string value;       // the item, or the character read
    bool untouched = false;  // the item still holds untouched_item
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
        if (!character_read && !result.untouched)
            text += " (item assigned " + result.value + ")";
    } else {
        text = (character_read ? "character " : "value ") + result.value;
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
        return model.message == production.message && (character_read || production.untouched);
    return model.value == production.value;
}

[[noreturn]] void report_difference(std::string_view content, std::uint8_t setup,
                                    std::uint8_t width_byte, int read_number,
                                    const char* what, std::size_t offset,
                                    const observed& model, const observed& production,
                                    bool character_read) {
    std::fprintf(stderr,
                 "\ninteger reader differs from the model\n"
                 "  setup byte 0x%02x (%s), width byte %u\n"
                 "  content \"%s\"\n"
                 "  read %d (%s) at offset %zu, ahead \"%s\"\n"
                 "  model:      %s\n"
                 "  production: %s\n",
                 setup, type_name(static_cast<std::uint8_t>(setup >> 3)), width_byte,
                 test_support::visible(content).c_str(), read_number, what, offset,
                 test_support::visible(content.substr(offset, 40)).c_str(),
                 describe(model, character_read).c_str(),
                 describe(production, character_read).c_str());
    std::abort();
}

fuzz_model::file_counters counters_of(const text_io::Text_AFCB& file) {
    return fuzz_model::file_counters{file.page, file.line, file.col};
}

// Runs one production read, which stores what it read into `item`, and notes
// the failure it raised, if any, and what it consumed.
template <typename Item, typename Read>
observed observe(text_io::Text_AFCB& file, const Item& item, Item untouched, Read read) {
    observed result;
    const long before = std::ftell(file.stream);
    try {
        read();
    } catch (const failures::failure& taken) {
        result.kind = taken.id();
        result.message = std::string(taken.message());
    }
    result.value = std::to_string(item);
    result.untouched = item == untouched;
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

template <typename Num>
observed from_model(const fuzz_model::read_outcome_of<Num>& outcome, std::string_view ahead) {
    const bool failed = outcome.failure != fuzz_model::failure_kind::none;
    return observed{kind_of(outcome.failure),
                    std::string(outcome.message),
                    std::to_string(failed ? untouched_item<Num> : outcome.value),
                    failed,
                    outcome.consumed,
                    left_after(ahead, outcome.consumed),
                    outcome.counters};
}

observed from_model(const fuzz_model::character_outcome& outcome, std::string_view ahead) {
    return observed{kind_of(outcome.failure),
                    std::string(outcome.message),
                    std::to_string(outcome.item),
                    false,
                    outcome.consumed,
                    left_after(ahead, outcome.consumed),
                    outcome.counters};
}

[[noreturn]] void report_memory_difference(std::string_view content, std::size_t offset,
                                           const char* type, const char* against,
                                           const std::string& expected,
                                           const std::string& production) {
    std::fprintf(stderr,
                 "\nthe read from memory into %s differs from %s\n"
                 "  content \"%s\"\n"
                 "  read at offset %zu, ahead \"%s\"\n"
                 "  expected:   %s\n"
                 "  production: %s\n",
                 type, against, test_support::visible(content).c_str(), offset,
                 test_support::visible(content.substr(offset, 40)).c_str(), expected.c_str(),
                 production.c_str());
    std::abort();
}

template <typename Num>
std::string describe_memory_read(const failures::exception_data* kind, const std::string& message,
                                 Num value, std::size_t taken) {
    if (kind != nullptr)
        return std::string(kind->full_name) + " \"" + message + "\" (item " +
               std::to_string(value) + ")";
    return "value " + std::to_string(value) + ", taken " + std::to_string(taken);
}

// Reads `content` from memory into a Num, number after number, against the
// model of a disk file read with width 0.
template <typename Num>
void check_memory_reads(std::string_view content, const char* type) {
    fuzz_model::read_settings settings;
    settings.regular_file = true;
    std::size_t offset = 0;
    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        const std::string_view ahead = content.substr(offset);
        const fuzz_model::read_outcome_of<Num> expected =
            fuzz_model::read_integer<Num>(ahead, settings, fuzz_model::file_counters{});
        Num item = untouched_item<Num>;
        std::size_t taken = 0;
        const failures::exception_data* kind = nullptr;
        std::string message;
        try {
            taken = text_io::integer_io<Num>::get(ahead, item);
        } catch (const failures::failure& taken_failure) {
            kind = taken_failure.id();
            message = std::string(taken_failure.message());
        }
        const bool failed = expected.failure != fuzz_model::failure_kind::none;
        const bool same_read =
            kind == kind_of(expected.failure) &&
            (failed ? item == untouched_item<Num>
                    : item == expected.value && taken == expected.consumed);
        if (!same_read)
            report_memory_difference(
                content, offset, type, "the model",
                describe_memory_read(kind_of(expected.failure), std::string(expected.message),
                                     failed ? untouched_item<Num> : expected.value,
                                     expected.consumed),
                describe_memory_read(kind, message, item, taken));
        if (failed)
            return;
        offset += taken;
    }
}

// A plain decimal literal, 1 to 30 digits after an optional minus (for a
// signed Num; an unsigned one takes digits only): get and std::from_chars
// agree on its value or on refusing it (a value out of range), and both
// take all of it.
template <typename Num>
void check_against_from_chars(std::string_view content, const char* type) {
    const std::size_t digits_from =
        std::is_signed_v<Num> && !content.empty() && content[0] == '-' ? 1 : 0;
    if (content.size() == digits_from || content.size() > digits_from + 30 ||
        content.find_first_not_of("0123456789", digits_from) != std::string_view::npos)
        return;
    Num expected = untouched_item<Num>;
    const std::from_chars_result converted =
        std::from_chars(content.data(), content.data() + content.size(), expected);
    Num item = untouched_item<Num>;
    std::size_t taken = 0;
    const failures::exception_data* kind = nullptr;
    std::string message;
    try {
        taken = text_io::integer_io<Num>::get(content, item);
    } catch (const failures::failure& taken_failure) {
        kind = taken_failure.id();
        message = std::string(taken_failure.message());
    }
    const bool converts = converted.ec == std::errc{};
    const bool same_read =
        converts ? kind == nullptr && item == expected && taken == content.size()
                 : kind == &failures::DATA_ERROR && item == untouched_item<Num>;
    if (!same_read)
        report_memory_difference(content, 0, type, "std::from_chars",
                                 converts ? describe_memory_read<Num>(nullptr, "", expected,
                                                                      content.size())
                                          : std::string("out of range"),
                                 describe_memory_read(kind, message, item, taken));
}

// What get raised, or try_get gave, beside the value: the failure's kind,
// reason and place.
struct failure_seen {
    const failures::exception_data* kind = nullptr;
    std::string reason;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;

    friend bool operator==(const failure_seen&, const failure_seen&) = default;
};

std::string describe(const failure_seen& seen) {
    if (seen.kind == nullptr)
        return "no failure";
    return std::string(seen.kind->full_name) + " \"" + seen.reason + "\" line " +
           std::to_string(seen.line) + " col " + std::to_string(seen.col) + " position " +
           std::to_string(seen.position);
}

failure_seen seen_in(const failures::failure& taken) {
    return {taken.id(), std::string(taken.reason()), taken.line(), taken.col(),
            taken.position()};
}

template <typename Num>
failure_seen seen_in(const text_io::read_result<Num>& result) {
    if (result)
        return {};
    return {result.kind, std::string(result.reason()), result.line, result.col,
            result.position};
}

[[noreturn]] void report_try_difference(std::string_view content, std::uint8_t setup,
                                        int read_number, const char* what,
                                        const std::string& raising, const std::string& trying) {
    std::fprintf(stderr,
                 "\ntry_get differs from get\n"
                 "  setup byte 0x%02x (%s)\n"
                 "  content \"%s\"\n"
                 "  read %d: %s\n"
                 "  get:     %s\n"
                 "  try_get: %s\n",
                 setup, type_name(static_cast<std::uint8_t>(setup >> 3)),
                 test_support::visible(content).c_str(), read_number, what, raising.c_str(),
                 trying.c_str());
    std::abort();
}

template <typename Num>
std::string describe_read(const failure_seen& seen, Num value, std::size_t consumed,
                          const text_io::Text_AFCB* file) {
    std::string text = seen.kind == nullptr ? "value " + std::to_string(value) : describe(seen);
    text += ", consumed " + std::to_string(consumed);
    if (file != nullptr)
        text += ", page/line/col " + std::to_string(file->page) + "/" +
                std::to_string(file->line) + "/" + std::to_string(file->col);
    return text;
}

// The next character a stream gives, left unread; -1 at its end.
int next_left(std::FILE* stream) {
    const int left = std::fgetc(stream);
    if (left != EOF)
        std::ungetc(left, stream);
    return left;
}

// get and try_get in the same form, each on a file of its own over
// `content`, read by read.
template <typename Num>
void check_try_against_get(std::uint8_t setup, const fuzz_model::read_settings& settings,
                           const std::string& content) {
    std::string raising_bytes = content;
    std::string trying_bytes = content;
    std::FILE* raising_stream = fmemopen(raising_bytes.data(), raising_bytes.size(), "r");
    std::FILE* trying_stream = fmemopen(trying_bytes.data(), trying_bytes.size(), "r");
    if (raising_stream == nullptr || trying_stream == nullptr)
        std::abort();
    text_io::Text_AFCB raising(raising_stream, text_io::file_mode::IN_FILE, settings.regular_file);
    text_io::Text_AFCB trying(trying_stream, text_io::file_mode::IN_FILE, settings.regular_file);
    text_io::Text_AFCB* const saved_current_in = text_io::current_in;
    using io = text_io::integer_io<Num>;

    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        Num item = untouched_item<Num>;
        failure_seen by_get;
        const long raising_before = std::ftell(raising_stream);
        text_io::current_in = &raising;
        try {
            if (settings.on_current_input)
                io::get(item, settings.width);
            else
                io::get(&raising, item, settings.width);
        } catch (const failures::failure& taken) {
            by_get = seen_in(taken);
        }
        const auto raising_took = static_cast<std::size_t>(std::ftell(raising_stream) - raising_before);

        const long trying_before = std::ftell(trying_stream);
        text_io::current_in = &trying;
        const text_io::read_result<Num> result =
            settings.on_current_input ? io::try_get(settings.width)
                                      : io::try_get(&trying, settings.width);
        const auto trying_took = static_cast<std::size_t>(std::ftell(trying_stream) - trying_before);
        const failure_seen by_try = seen_in(result);

        const int raising_left = next_left(raising_stream);
        const int trying_left = next_left(trying_stream);
        const bool same_value = by_get.kind == nullptr ? result.value == item
                                                       : result.value == 0 && item == untouched_item<Num>;
        if (!(by_get == by_try) || !same_value || raising_took != trying_took ||
            result.consumed != trying_took || raising_left != trying_left ||
            raising.page != trying.page || raising.line != trying.line ||
            raising.col != trying.col)
            report_try_difference(
                content, setup, read_number, "integer",
                describe_read(by_get, item, raising_took, &raising) + ", left " +
                    std::to_string(raising_left),
                describe_read(by_try, result.value, result.consumed, &trying) + " (stream " +
                    std::to_string(trying_took) + "), left " + std::to_string(trying_left));
        if (by_get.kind == nullptr)
            continue;
        if (by_get.kind != &failures::DATA_ERROR)
            break;

        // The recovery, the same on both: a character read.
        failure_seen raising_recovery;
        failure_seen trying_recovery;
        char raising_character = 0;
        char trying_character = 0;
        try {
            raising_character = text_io::get(&raising);
        } catch (const failures::failure& taken) {
            raising_recovery = seen_in(taken);
        }
        try {
            trying_character = text_io::get(&trying);
        } catch (const failures::failure& taken) {
            trying_recovery = seen_in(taken);
        }
        if (!(raising_recovery == trying_recovery) || raising_character != trying_character)
            report_try_difference(content, setup, read_number, "character after it",
                                  describe(raising_recovery), describe(trying_recovery));
        if (raising_recovery.kind != nullptr)
            break;
    }

    text_io::current_in = saved_current_in;
    std::fclose(raising_stream);
    std::fclose(trying_stream);
}

// try_get and get from memory, number after number as check_memory_reads
// reads them, and the characters a failed try_get takes against the
// model's read of a disk file.
template <typename Num>
void check_memory_try_against_get(std::string_view content, std::uint8_t setup) {
    fuzz_model::read_settings settings;
    settings.regular_file = true;
    std::size_t offset = 0;
    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        const std::string_view ahead = content.substr(offset);
        Num item = untouched_item<Num>;
        std::size_t taken = 0;
        failure_seen by_get;
        try {
            taken = text_io::integer_io<Num>::get(ahead, item);
        } catch (const failures::failure& taken_failure) {
            by_get = seen_in(taken_failure);
        }
        const text_io::read_result<Num> result = text_io::integer_io<Num>::try_get(ahead);
        const failure_seen by_try = seen_in(result);
        const fuzz_model::read_outcome_of<Num> expected =
            fuzz_model::read_integer<Num>(ahead, settings, fuzz_model::file_counters{});
        const bool same_read =
            by_get == by_try &&
            (by_get.kind == nullptr ? result.value == item && result.consumed == taken
                                    : result.value == 0 && result.consumed == expected.consumed);
        if (!same_read)
            report_try_difference(content, setup, read_number, "from memory",
                                  describe_read(by_get, item, taken, nullptr) + " (model " +
                                      std::to_string(expected.consumed) + ")",
                                  describe_read(by_try, result.value, result.consumed, nullptr));
        if (by_get.kind != nullptr)
            return;
        offset += taken;
    }
}

// Every check of one input, reading into a Num.
template <typename Num>
void check_reads(std::uint8_t setup, std::uint8_t width_byte, const std::string& content) {
    const char* const type = type_name(static_cast<std::uint8_t>(setup >> 3));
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

    text_io::Text_AFCB file(stream, text_io::file_mode::IN_FILE, settings.regular_file);
    text_io::Text_AFCB* const saved_current_in = text_io::current_in;
    text_io::current_in = &file;

    std::size_t offset = 0;
    fuzz_model::file_counters counters;
    for (int read_number = 1; read_number <= max_reads; ++read_number) {
        const std::string_view ahead = std::string_view(content).substr(offset);
        const fuzz_model::read_outcome_of<Num> expected =
            fuzz_model::read_integer<Num>(ahead, settings, counters);
        Num item = untouched_item<Num>;
        const observed production = observe(file, item, untouched_item<Num>, [&] {
            if (settings.on_current_input)
                text_io::integer_io<Num>::get(item, settings.width);
            else
                text_io::integer_io<Num>::get(&file, item, settings.width);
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
        int character = 0;
        const observed production_character = observe(file, character, 0, [&] {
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

    check_memory_reads<Num>(content, type);
    check_against_from_chars<Num>(content, type);
    check_try_against_get<Num>(setup, settings, content);
    check_memory_try_against_get<Num>(content, setup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t setup = data[0];
    const std::uint8_t width_byte = data[1];
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);

    switch ((setup >> 3) & 7) {
    case 0: check_reads<std::int32_t>(setup, width_byte, content); break;
    case 1: check_reads<std::int8_t>(setup, width_byte, content); break;
    case 2: check_reads<std::int16_t>(setup, width_byte, content); break;
    case 3: check_reads<std::int64_t>(setup, width_byte, content); break;
    case 4: check_reads<std::uint8_t>(setup, width_byte, content); break;
    case 5: check_reads<std::uint16_t>(setup, width_byte, content); break;
    case 6: check_reads<std::uint32_t>(setup, width_byte, content); break;
    default: check_reads<std::uint64_t>(setup, width_byte, content); break;
    }
    return 0;
}
