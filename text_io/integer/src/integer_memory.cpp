// Reads and writes of an integer in memory, for the signed and the unsigned
// integer types, 8 to 64 bits: the literal at the start of a string,
// taken by the loaders' rules and valued by the value scanner in place, and
// the image built by the image builders right-aligned in a buffer. A read from a
// string and a read from a file holding that string agree on every input:
// the same characters taken, the same value, the same failure kind.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>

#include "digits.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "image_builders.hpp"
#include "memory_literal.hpp"
#include "messages.hpp"
#include "parameter_checks.hpp"
#include "reasons.hpp"
#include "text_io/integer_io.hpp"
#include "value_scanner.hpp"

namespace text_io::integer_aux {
namespace {

using read_engine::read_report;
using read_engine::read_status;

// Takes a failure kind, the words before the position, the index of a
// character of the string, the reason and the index of the character the
// reason is about; prepares `kind` in the thread's occurrence for
// refusals, with "<words><index + 1> of the string", and with the reason
// and its character's position as data. The message is built in place: a
// failed read allocates nothing of its own either.
[[gnu::noinline]] [[gnu::cold]] void prepare_at(failures::exception_data& kind,
                                                std::string_view words, std::size_t index,
                                                std::string_view reason,
                                                std::size_t reason_index) {
    constexpr std::size_t longest_position = 20;  // digits of 2^64 - 1
    char message[96];
    static_assert(sizeof message >= integer_messages::too_long_at.size() + longest_position +
                                        integer_messages::string_place.size());
    std::size_t length = words.copy(message, words.size());
    const std::uint64_t position = std::uint64_t{index} + 1;
    const int digits = img_util::decimal_digit_count(position);
    img_util::write_decimal(position, message + length, digits);
    length += static_cast<std::size_t>(digits);
    length += integer_messages::string_place.copy(message + length,
                                                  integer_messages::string_place.size());
    failures::what_and_where about;
    // A string longer than 2147483647 characters gives no position past it.
    const std::uint64_t reason_position = std::uint64_t{reason_index} + 1;
    about.position = reason_position <= std::numeric_limits<std::int32_t>::max()
                         ? static_cast<std::int32_t>(reason_position)
                         : 0;
    about.reason = reason;
    failures::exception_occurrence& prepared = failures::detail::scratch_occurrence();
    failures::set_kind_and_message(prepared, &kind, std::string_view(message, length));
    failures::set_what_and_where(prepared, about);
}

// END_ERROR for a string of blanks and marks, or an empty one.
[[gnu::noinline]] [[gnu::cold]] void prepare_no_number() {
    failures::what_and_where about;
    about.reason = integer_messages::no_number;
    failures::exception_occurrence& prepared = failures::detail::scratch_occurrence();
    failures::set_kind_and_message(prepared, &failures::END_ERROR,
                                   integer_messages::no_number_in_string);
    failures::set_what_and_where(prepared, about);
}

// The DATA_ERROR of a literal that does not scan, or whose loaded text the
// number did not use: the message and the reason both point at the wrong
// character. `literal` is the literal from its start, `end` the index in
// `from` after it.
[[gnu::cold]] void prepare_refused_literal(std::string_view from, std::size_t start,
                                           std::size_t end, val_util::scan_status status,
                                           std::size_t position) {
    const refusal::refused_literal literal{
        from.data() + start, end - start, status, position,
        end < from.size() ? static_cast<unsigned char>(from[end]) : refusal::input_end};
    char room[failures::max_reason_length];
    refusal::reason_text reason(room);
    const std::size_t index = refusal::describe(literal, reason);
    // The message keeps the place it has always given: the first character
    // the scan could not take, the underscore that no digit follows.
    const std::size_t where =
        status == val_util::scan_status::DANGLING_UNDERSCORE ? position - 1 : position;
    prepare_at(failures::DATA_ERROR, integer_messages::not_a_number_at, start + where,
               reason.view(), start + index);
}

// Takes a string, the index where its literal starts (a character not
// passed over) and the item. Reads the literal by the loaders' rules and
// the scanner, as a read from a file does once a literal is more than a
// plain decimal one: based, with underscores or an exponent, longer than
// the plain digits, or none at all. Gives the index after it, and whether
// it read the item or refused the literal, the DATA_ERROR of get prepared.
// Out of line: the plain decimal literal, the common case, never needs it.
template <class Num>
[[gnu::noinline]] read_report get_literal(std::string_view from, std::size_t start, Num& item) {
    const std::size_t end = mem_lit::literal_end(from.data(), from.size(), start);
    // An unsigned literal has no sign: the sign is the first character
    // that does not fit, and says more than the rest could.
    if constexpr (std::is_unsigned_v<Num>) {
        if (from[start] == '+' || from[start] == '-') {
            prepare_at(failures::DATA_ERROR, integer_messages::sign_before_unsigned_at, start,
                       integer_messages::sign_before_unsigned, start);
            return {read_status::refused, end};
        }
    }
    const std::size_t length = end - start;
    // A file's load buffer holds no more than this, and the read from a
    // file refuses a longer literal whatever it says: so does this one.
    if (length > mem_lit::longest_literal) {
        prepare_at(failures::DATA_ERROR, integer_messages::too_long_at, start,
                   integer_messages::too_long, start);
        return {read_status::refused, end};
    }

    const val_util::scan_result<Num> scanned =
        val_num::scan_literal<Num>(from.data() + start, 0, static_cast<int>(length) - 1);
    if (scanned.status == val_util::scan_status::OUT_OF_RANGE) {
        prepare_at(failures::DATA_ERROR, integer_messages::out_of_range_at, start,
                   integer_messages::out_of_range, start);
        return {read_status::refused, end};
    }
    // The scan gives where it gave up: on the first character that does
    // not fit, or one past the literal when no closing mark came (the
    // character that stopped the literal, if any, is where the mark was
    // wanted), or after an underscore that no digit follows: the
    // underscore is what does not fit (prepare_refused_literal finds the
    // same character). Loaded text the number did not use, as "#" in "16#"
    // or "E-1" in "1E-1", is refused too, as a file read refuses it.
    if (scanned.failed() || static_cast<std::size_t>(scanned.position) < length) {
        prepare_refused_literal(from, start, end, scanned.status,
                                static_cast<std::size_t>(scanned.position));
        return {read_status::refused, end};
    }
    item = scanned.value;
    return {read_status::read, end};
}

// Takes a string and the item; the read of get and try_get from a string:
// the item read, or the failure prepared, with the index after what a
// read from a file holding the string would take. Always inline in both.
template <class Num>
[[gnu::always_inline]] inline read_report read_string(std::string_view from, Num& item) {
    const char* const text = from.data();
    const std::size_t size = from.size();
    std::size_t at = 0;
    // Every character passed over lies at or below the blank, so one test
    // lets nearly every first character through.
    while (at < size && static_cast<unsigned char>(text[at]) <= ' ' &&
           mem_lit::is_passed_over(text[at]))
        ++at;
    if (at == size) [[unlikely]] {
        prepare_no_number();
        return {read_status::ended, size};
    }

    // A plain decimal literal, [sign] and 1 to plain_digits digits (an
    // unsigned one with no sign, the unsigned 64 bits to full_range_digits),
    // valued as it is passed; anything else goes to the loaders' rules and
    // the scanner, from the literal's start.
    const std::size_t start = at;
    bool minus = false;
    if constexpr (std::is_signed_v<Num>) {
        minus = text[at] == '-';
        if (minus || text[at] == '+')
            ++at;
    }
    const std::size_t digits_start = at;
    const std::size_t digits_limit =
        size - at < mem_lit::plain_digits ? size : at + mem_lit::plain_digits;
    std::uint64_t magnitude = 0;
    while (at < digits_limit) {
        const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
        if (digit > 9)
            break;
        magnitude = magnitude * 10 + digit;
        ++at;
    }
    if constexpr (std::is_unsigned_v<Num> && sizeof(Num) == sizeof(std::uint64_t)) {
        // A 20th digit, taken when the value stays within 64 bits.
        if (at == digits_limit && at < size) {
            const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
            if (val_util::twentieth_digit_fits(magnitude, digit)) {
                magnitude = magnitude * 10 + digit;
                ++at;
            }
        }
    }
    if (at == digits_start || (at < size && mem_lit::may_go_on(text[at]))) [[unlikely]]
        return get_literal(from, start, item);

    // Unsigned literals with a sign went to get_literal above.
    const val_util::scan_result<Num> value =
        val_num::plain_value<Num>(false, minus, magnitude, 0);
    if (value.failed()) [[unlikely]] {
        prepare_at(failures::DATA_ERROR, integer_messages::out_of_range_at, start,
                   integer_messages::out_of_range, start);
        return {read_status::refused, at};
    }
    item = value.value;
    return {read_status::read, at};
}

// Takes a buffer and the length of an image; writes blanks before
// the place the image takes at the end of the buffer, or raises
// LAYOUT_ERROR, having written nothing, when the image does not fit. Gives
// where the image starts.
inline char* place_image(std::span<char> to, int length) {
    const std::size_t used = static_cast<std::size_t>(length);
    if (used > to.size()) [[unlikely]]
        failures::raise_failure(failures::LAYOUT_ERROR,
                                integer_messages::image_longer_than_buffer);
    char* const first = to.data() + (to.size() - used);
    for (char* blank = to.data(); blank != first; ++blank)
        *blank = ' ';
    return first;
}

// Takes a buffer, a magnitude, its sign and a base other than 10. Checks
// the base (2..16), then writes the based image right-aligned in the
// buffer, with place_image's failure. Out of line: the decimal image, the
// common case, needs none of it.
template <class Unsigned>
[[gnu::noinline]] void put_based(std::span<char> to, Unsigned magnitude, bool minus, int base) {
    check_base(base);
    const img_util::image_form form = img_util::based_form(base);
    const int length = img_util::image_length(magnitude, minus, form);
    img_util::set_image(magnitude, minus, form, 0, place_image(to, length), 0);
}

}  // namespace
}  // namespace text_io::integer_aux

namespace text_io {

template <io_integer Num>
std::size_t integer_io<Num>::get(std::string_view from, Num& item) {
    const read_engine::read_report done = integer_aux::read_string(from, item);
    if (done.status != read_engine::read_status::read) [[unlikely]]
        raise_prepared(done.status, {});
    return done.consumed;
}

template <io_integer Num>
read_result<Num> integer_io<Num>::try_get(std::string_view from) {
    read_result<Num> result;
    const read_engine::read_report done = integer_aux::read_string(from, result.value);
    result.consumed = done.consumed;
    if (done.status != read_engine::read_status::read) [[unlikely]]
        take_prepared(result);
    return result;
}

template <io_integer Num>
void integer_io<Num>::put(std::span<char> to, Num item, number_base base) {
    const auto magnitude = img_util::magnitude_of(item);
    const bool minus = img_util::is_negative(item);
    if (base != 10) [[unlikely]] {
        integer_aux::put_based(to, magnitude, minus, base);
        return;
    }
    // The decimal image, the common case, laid out here as set_image lays
    // it out with no base shown: the digits are counted once, for the room
    // and for the writing both.
    const int digits = img_util::decimal_digit_count(magnitude);
    char* const first = integer_aux::place_image(to, digits + (minus ? 1 : 0));
    // The "-" goes first whatever the sign; the digits of a value without
    // one go over it, as in set_image.
    first[0] = '-';
    img_util::write_decimal(magnitude, first + (minus ? 1 : 0), digits);
}

template <io_integer Num>
std::size_t integer_io<Num>::put_shortest(char* to, Num item, number_base base) {
    integer_aux::check_base(base);
    static_assert(img_util::longest_image<std::make_unsigned_t<Num>> <= longest_based_image);
    const img_util::image_form form =
        base == 10 ? img_util::decimal_form : img_util::based_form(base);
    return static_cast<std::size_t>(
        img_util::set_image(img_util::magnitude_of(item), img_util::is_negative(item), form, 0,
                            to, 0));
}

#define TEXT_IO_INTEGER_IN_MEMORY(Num)                                   \
    template std::size_t integer_io<Num>::get(std::string_view, Num&);   \
    template read_result<Num> integer_io<Num>::try_get(std::string_view); \
    template void integer_io<Num>::put(std::span<char>, Num, number_base); \
    template std::size_t integer_io<Num>::put_shortest(char*, Num, number_base);

TEXT_IO_INTEGER_IN_MEMORY(signed char)
TEXT_IO_INTEGER_IN_MEMORY(short)
TEXT_IO_INTEGER_IN_MEMORY(int)
TEXT_IO_INTEGER_IN_MEMORY(long)
TEXT_IO_INTEGER_IN_MEMORY(long long)
TEXT_IO_INTEGER_IN_MEMORY(unsigned char)
TEXT_IO_INTEGER_IN_MEMORY(unsigned short)
TEXT_IO_INTEGER_IN_MEMORY(unsigned int)
TEXT_IO_INTEGER_IN_MEMORY(unsigned long)
TEXT_IO_INTEGER_IN_MEMORY(unsigned long long)

#undef TEXT_IO_INTEGER_IN_MEMORY

}  // namespace text_io
