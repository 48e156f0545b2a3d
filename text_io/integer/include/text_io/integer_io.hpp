// Integer text input and output for every standard signed and unsigned
// integer type (8, 16, 32 and 64 bits), with the same literal syntax,
// images and failures; unsigned_io, below, names the unsigned instances. The signed
// 32-bit instance is the one integer_text_io presents; its DATA_ERROR
// messages end with " instantiated at a-inteio:18" ("a-tiinio:69
// instantiated at a-inteio:18"), the other signed ones' do not
// ("a-tiinio:69"). The value scanned must fit the type: "300" is a literal
// an 8-bit integer cannot hold, so reading it is a DATA_ERROR.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "failures/failure.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

// A width of a text field, 0 .. 255: the characters a read takes, or that a
// write fills (0: as many as the item needs).
using field = int;
// A base for integer images and literals, 2 .. 16.
using number_base = int;

// The types integer_io reads and writes: every standard signed and
// unsigned integer type, signed char and unsigned char to long long and
// unsigned long long, and so every fixed-width one (std::int64_t,
// std::uint8_t). They read and write numbers, signed char and unsigned char
// included: "65" reads as 65, never as the character 'A'. bool and the
// character types (char, wchar_t, char8_t, char16_t, char32_t) do not
// compile: a truth value and a character are not numbers.
template <class Num>
concept io_integer =
    std::integral<Num> && std::same_as<std::remove_cv_t<Num>, Num> && !std::same_as<Num, bool> &&
    !std::same_as<Num, char> && !std::same_as<Num, wchar_t> && !std::same_as<Num, char8_t> &&
    !std::same_as<Num, char16_t> && !std::same_as<Num, char32_t>;

template <io_integer Num>
class integer_io;

// What a read gives, the one under get and try_get: read (the item
// assigned), refused (DATA_ERROR) or ended (END_ERROR), the failure
// prepared in the calling thread's occurrence for refusals, or not_a_number
// (the DATA_ERROR of a literal that does not read or does not fit, prepared
// but for its message, which differs from one form of get to the other and
// which try_get does not need); and how many characters it took from its
// input (counted for try_get only: 0 from get's read of a file). Returned
// in two registers.
namespace read_engine {
enum class read_status : std::uint8_t { read, refused, not_a_number, ended };
struct read_report {
    read_status status;
    std::size_t consumed;
};
}  // namespace read_engine

// The result of try_get, in the shape of std::from_chars_result: what
// get gives or raises, as a value, with nothing raised: a line that does
// not read costs at most twice one that does (make bench). The failures
// of the file itself (STATUS_ERROR, MODE_ERROR, DEVICE_ERROR) and of a
// width outside 0..255 (CONSTRAINT_ERROR) are still raised.
//
//     value     the number read; 0 when the read failed. "  42" gives 42.
//     consumed  the characters the read took: those passed over before
//               the literal (blanks, line marks, page marks) and the
//               literal's, or the field's for a read with a width; the
//               character that ended the literal is not taken. "\n 42\n"
//               gives 4 (the line mark, the blank, "42"), and the next
//               read starts at the second line mark. A failed read takes
//               exactly what get takes before it raises: "-x" takes the
//               sign, 1; "12_" takes 3; at the end of the input, all the
//               blanks and marks that were left. A file read with CR LF
//               line ends ("line_end=crlf") gives each CR LF as one line
//               mark, and it counts one. (A read stopped by a
//               page, line or column counter past 2147483647 gives 0.)
//               For a string it is where the next read of the string
//               starts, the index after the literal, failed or not, as
//               from a file holding the string.
//     kind      null on success; &failures::DATA_ERROR for a literal that
//               does not read ("12#3", "-x", a number outside Num, a sign
//               before an unsigned number, text left in a field),
//               &failures::END_ERROR at the end of the input or for a
//               field of blanks alone.
//     reason()  what get's failure gives as failure::reason(), in plain
//               words: "unexpected 'x'", "number out of range", "end of
//               input". Empty on success. The result keeps its own copy.
//     line, col where get's failure places it on a file (failure::line(),
//               col()): for "-x" the column of the "x"; 0 for a string.
//     position  where get's failure places it in a string
//               (failure::position(), counted from 1); 0 for a file.
//
// `if (result)` is true on success.
template <class Num>
class read_result {
public:
    // The longest reason a result keeps: as long as a failure's.
    static constexpr std::size_t max_reason_length = 100;

    Num value = 0;
    std::size_t consumed = 0;
    failures::exception_id kind = nullptr;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;

    std::string_view reason() const noexcept {
        return {reason_text_, static_cast<std::size_t>(reason_length_)};
    }
    explicit operator bool() const noexcept { return kind == nullptr; }

private:
    template <io_integer>
    friend class integer_io;

    std::int32_t reason_length_ = 0;
    char reason_text_[max_reason_length];
};

template <io_integer Num>
class integer_io {
public:
    using field = text_io::field;
    using number_base = text_io::number_base;

    // The length of the longest decimal image of Num: for a signed type
    // that of its most negative value, 4 for 8 bits ("-128"), 6 for 16
    // bits, 11 for 32 bits, 20 for 64 bits; for an unsigned type that of its
    // largest, 3, 5, 10 and 20.
    static constexpr field longest_image = [] {
        field digits = 1;
        for (auto magnitude = std::numeric_limits<Num>::max(); magnitude >= 10; magnitude /= 10)
            ++digits;
        return std::is_signed_v<Num> ? digits + 1 : digits;
    }();

    // The defaults of a call that omits the argument. The width is where
    // every image begins with a blank or a "-", so that images written one
    // after another never run together into another number: longest_image
    // for a signed type, whose longest positive image is one shorter, and
    // one more for an unsigned one (4, 6, 11, 21), whose largest value would
    // otherwise fill the field ("  0255" reads as 255). Constant: a program
    // that wants another passes it, so that no call depends on what another
    // part of the program (or another thread) set.
    static constexpr field default_width = std::is_signed_v<Num> ? longest_image : longest_image + 1;
    static constexpr number_base default_base = 10;

    // Takes a file (or reads current_in), the item and a width 0..255.
    // Width 0 passes over blanks and line marks and loads as much of a
    // literal as there is; a width above 0 reads exactly that field. The
    // character that ended the literal stays unread. `item` is assigned only
    // when the read succeeds. Raises DATA_ERROR for a literal that does not
    // scan, does not fit Num, or is longer than 255 characters:
    // "a-tiinio:69" (with a file) or "a-tiinio:89" (on current_in), each
    // followed by " instantiated at a-inteio:18" for the signed 32 bits;
    // for an unsigned Num "not a number from 0 to 255" (with the largest
    // value of Num) on either form, a literal with a sign included, which
    // is loaded whole as for a signed type and then refused; DATA_ERROR
    // "a-tigeau:59" / "a-tigeau:64" for loaded text the number did not use;
    // END_ERROR "a-textio:409" (width 0) or "a-tigeau:452" (an empty or
    // blank field);
    // STATUS_ERROR "s-fileio:174", MODE_ERROR "s-fileio:176"; DEVICE_ERROR
    // "a-tigeau:101", "a-tigeau:471" or "a-textio:778" on read errors.
    // CONSTRAINT_ERROR for a width outside 0..255.
    //
    // Each of these failures carries the file's name, its line and the
    // column of the character that is wrong, and the reason in plain words
    // (failures::failure::reason()): "unexpected 'x'" for "-x" (the column
    // of the "x"), "base 17 is outside 2 to 16" for "17#1#", "digit '2' is
    // outside base 2" for "2#102#", "unexpected carriage return" for a line
    // ended by CR LF, "number out of range" for 2147483648 read into 32
    // bits, "number longer than 255 characters", "sign before an unsigned
    // number", "end of input". A number taken whole and then refused (out
    // of range, too long, a sign before an unsigned number) is placed after
    // it, where the read stopped. A read from a string gives the position
    // of the wrong character instead: for "  -x" the message names the
    // sign (position 3), where the scan stopped, and position() the "x" (4).
    //
    // Always inline, so that the DATA_ERROR of a literal that does not
    // scan is raised from the caller's own frame: the unwinder, which pays
    // for every frame between a raise and its handler twice, then starts
    // right there. (Merely inline, the compiler moves the cold raise into a
    // part of its own, one frame more.)
    [[gnu::always_inline]] static void get(file_type file, Num& item, field width = 0) {
        const read_engine::read_report done = read(file, item, width);
        if (done.status != read_engine::read_status::read) [[unlikely]]
            raise_prepared(done.status, not_a_number_with_file);
    }
    [[gnu::always_inline]] static void get(Num& item, field width = 0) {
        const read_engine::read_report done = read(current_input(), item, width);
        if (done.status != read_engine::read_status::read) [[unlikely]]
            raise_prepared(done.status, not_a_number_on_current_in);
    }

    // Takes a file (or reads current_in) and a width 0..255; reads as get
    // reads, and gives what get gives or raises as a read_result (above),
    // with no raise for a literal that does not read or the end of the
    // input. It takes exactly the characters get takes, and leaves unread
    // what get leaves: after a DATA_ERROR, the character where the literal
    // stopped ("x" of "-x"), so that a caller skips the rest of the line
    // (text_io::skip_line) or reads on. Raises what get raises for the file
    // itself: STATUS_ERROR, MODE_ERROR, DEVICE_ERROR, and CONSTRAINT_ERROR
    // for a width outside 0..255. Allocates nothing but for what it raises.
    //
    // Example:
    //
    //     #include <cstdint>
    //     #include <cstdio>
    //     #include "text_io/integer_io.hpp"
    //     #include "text_io/text_io.hpp"
    //
    //     // The sum of the numbers of a file, one a line; a line that is no
    //     // number is reported and passed over.
    //     std::int64_t sum_of(text_io::file_type file) {
    //         using io = text_io::integer_io<std::int64_t>;
    //         std::int64_t sum = 0;
    //         for (;;) {
    //             const text_io::read_result<std::int64_t> read = io::try_get(file);
    //             if (read) {
    //                 sum += read.value;
    //             } else if (read.kind == &failures::END_ERROR) {
    //                 return sum;
    //             } else {
    //                 std::printf("line %d: %.*s\n", int(read.line), int(read.reason().size()),
    //                             read.reason().data());
    //                 text_io::skip_line(file);
    //             }
    //         }
    //     }
    static read_result<Num> try_get(file_type file, field width = 0);
    static read_result<Num> try_get(field width = 0);

    // Takes a file (or writes current_out), the item, a width 0..255 and a
    // base 2..16. Writes the image right-aligned in the width, B#digits#
    // for a base other than 10; a longer image is written whole. Raises
    // STATUS_ERROR "s-fileio:187", MODE_ERROR "s-fileio:189", LAYOUT_ERROR
    // "a-tigeau:83" for an image longer than a bounded line (then nothing is
    // written), DEVICE_ERROR "s-fileio:1083" for a failed write, and
    // CONSTRAINT_ERROR for a width outside 0..255 or a base outside 2..16.
    static void put(file_type file, Num item, field width = default_width,
                    number_base base = default_base);
    static void put(Num item, field width = default_width, number_base base = default_base) {
        put(current_output(), item, width, base);
    }

    // Takes a string and the item. Reads one literal at the start of
    // `from` as get with width 0 reads it from a file holding that string:
    // blanks, horizontal tabs, line marks (LF) and page marks (FF) passed
    // over, then the same literal syntax (sign, underscores, based
    // literals, exponents); the character that ends the literal is not
    // read. Gives the number of characters read, those passed over and the
    // literal's. `item` is assigned only when the read succeeds. Raises
    // END_ERROR "no number in the string, only blanks or nothing" for a
    // string of blanks and marks or an empty one; DATA_ERROR "not a number
    // at position P of the string" for a literal that does not scan or text
    // after it that the read loaded but the number did not use (P, counted
    // from 1, is the first character that does not fit: the base outside
    // 2..16, the digit not below the base, the underscore that no digit
    // follows, the character after the literal where its closing mark was
    // wanted, one past the string's end if there is none), "number out of
    // range at position P of the string" for a literal Num cannot hold,
    // "number longer than 255 characters at position P of the string" (P is
    // where the literal starts), and, for an unsigned Num, "sign before an
    // unsigned number at position P of the string" for a literal that starts
    // with "+" or "-". Allocates nothing.
    //
    // Example:
    //
    //     #include <cstddef>
    //     #include <cstdint>
    //     #include <string_view>
    //     #include "text_io/integer_io.hpp"
    //
    //     // Reads a size written as "640x480" into width and height; false when
    //     // no "x" follows the first number. A number that does not read raises.
    //     bool read_size(std::string_view text, std::int32_t& width, std::int32_t& height) {
    //         using io = text_io::integer_io<std::int32_t>;
    //         const std::size_t used = io::get(text, width);
    //         if (used == text.size() || text[used] != 'x')
    //             return false;
    //         io::get(text.substr(used + 1), height);
    //         return true;
    //     }
    static std::size_t get(std::string_view from, Num& item);

    // Takes a string; reads one literal at its start as get from a string
    // reads it, and gives what that get gives or raises as a read_result:
    // the value and the characters read, or the kind, the reason and the
    // position of its failure, with `consumed` the index after the
    // literal as a read from a file holding the string would take it (all
    // of the string for one of blanks alone). Raises nothing. Allocates
    // nothing.
    //
    // Example:
    //
    //     #include <cstdint>
    //     #include <string_view>
    //     #include "text_io/integer_io.hpp"
    //
    //     // The port of a setting such as "8080", or 0 when it holds no
    //     // number a port can be, or more than the number.
    //     std::uint16_t port_of(std::string_view setting) {
    //         const auto read = text_io::unsigned_io<std::uint16_t>::try_get(setting);
    //         return read && read.consumed == setting.size() ? read.value : 0;
    //     }
    static read_result<Num> try_get(std::string_view from);

    // Takes a buffer, the item and a base 2..16. Writes the image of `item`
    // as put writes it to a file with width 0 (B#digits# for a base other
    // than 10), right-aligned in the whole buffer with blanks before it: the
    // buffer's size is the width, and the third argument, the width of a put
    // to a file, is the base here.
    // Raises LAYOUT_ERROR "the image is longer than the buffer" when it does
    // not fit (then nothing is written) and CONSTRAINT_ERROR "integer_io:14
    // range check failed" for a base outside 2..16. Allocates nothing.
    //
    // Example:
    //
    //     #include <array>
    //     #include <cstdint>
    //     #include "text_io/integer_io.hpp"
    //
    //     // A register's value in a column of 12, as "   -16#7FFF#".
    //     std::array<char, 12> register_column(std::int16_t value) {
    //         std::array<char, 12> column{};
    //         text_io::integer_io<std::int16_t>::put(column, value, 16);
    //         return column;
    //     }
    static void put(std::span<char> to, Num item, number_base base = 10);

    // Takes the item and a base 2..16; gives its shortest image, as put
    // with width 0 writes it. CONSTRAINT_ERROR "integer_io:14 range check
    // failed" for a base outside 2..16. A convenience that allocates the
    // string it gives; put into a buffer allocates nothing.
    //
    // Example:
    //
    //     #include <cstdint>
    //     #include <string>
    //     #include "text_io/integer_io.hpp"
    //
    //     // "mask 2#1010#" for 10.
    //     std::string mask_label(std::int8_t mask) {
    //         return "mask " + text_io::integer_io<std::int8_t>::image(mask, 2);
    //     }
    static std::string image(Num item, number_base base = 10) {
        char text[longest_based_image];
        return std::string(text, put_shortest(text, item, base));
    }

private:
    // The length of the longest image in any base, that of the most
    // negative value in base 2: "-", "2#", a digit per bit, "#".
    static constexpr std::size_t longest_based_image =
        std::numeric_limits<std::make_unsigned_t<Num>>::digits + 5;

    // The work of image: the shortest image in `to`, which has room for
    // longest_based_image characters; gives its length.
    static std::size_t put_shortest(char* to, Num item, number_base base);

    // The read of get, out of line: reads `item` from `file`, or prepares
    // the DATA_ERROR or END_ERROR it gives, with the file's name, in the
    // thread's occurrence for refusals; the characters taken are not
    // counted. Every other failure is raised inside. read_counted is the
    // same read for try_get: it counts them, and names no file.
    static read_engine::read_report read(file_type file, Num& item, field width);
    static read_engine::read_report read_counted(file_type file, Num& item, field width);
    // The failure the last read of the thread prepared (it lasts until the
    // thread's next refused read); with `message` set, for not_a_number.
    static const failures::exception_occurrence& prepared();
    static const failures::exception_occurrence& prepared(std::string_view message);
    // Raises it from the caller's frame, as the kind `status` says, with
    // `not_a_number` as the message of a not_a_number refusal.
    [[noreturn]] [[gnu::always_inline]] static void raise_prepared(
        read_engine::read_status status, std::string_view not_a_number) {
        if (status == read_engine::read_status::ended)
            failures::raise<failures::END_ERROR>(prepared());
        if (status == read_engine::read_status::not_a_number)
            failures::raise<failures::DATA_ERROR>(prepared(not_a_number));
        failures::raise<failures::DATA_ERROR>(prepared());
    }
    // The messages of that DATA_ERROR, from the integer layer's table.
    static const std::string_view not_a_number_with_file;
    static const std::string_view not_a_number_on_current_in;
    // A result of try_get that failed as the last read prepared.
    static void take_prepared(read_result<Num>& result);
};

extern template class integer_io<signed char>;
extern template class integer_io<short>;
extern template class integer_io<int>;
extern template class integer_io<long>;
extern template class integer_io<long long>;
extern template class integer_io<unsigned char>;
extern template class integer_io<unsigned short>;
extern template class integer_io<unsigned int>;
extern template class integer_io<unsigned long>;
extern template class integer_io<unsigned long long>;

// The unsigned instances under the name that says so: unsigned_io<Num> is
// integer_io<Num> for every unsigned integer type, unsigned char to
// unsigned long long (std::uint8_t to std::uint64_t), with every operation
// above, on files and in memory, over the whole range of the type (0 to
// 16#FFFF_FFFF_FFFF_FFFF# for 64 bits).
// The literal syntax is the signed one without the sign: "+1" and "-0" are
// refused, as DATA_ERROR, rather than wrapped around as strtoul would. The
// images are those of a signed value that is not negative. A signed type
// does not compile here.
//
// Example:
//
//     #include <cstddef>
//     #include <cstdint>
//     #include <string_view>
//     #include "text_io/integer_io.hpp"
//
//     // A 64-bit mask from a setting such as "16#FFFF_0000_FFFF_0000#",
//     // written back as a based image that reads the same.
//     std::uint64_t mask_of(std::string_view setting, char (&echo)[25]) {
//         using io = text_io::unsigned_io<std::uint64_t>;
//         std::uint64_t mask = 0;
//         const std::size_t used = io::get(setting, mask);
//         if (used != setting.size())
//             return 0;
//         io::put(echo, mask, 16);  // "     16#FFFF0000FFFF0000#"
//         return mask;
//     }
template <class Num>
    requires std::unsigned_integral<Num> && io_integer<Num>
using unsigned_io = integer_io<Num>;

// The signed 32-bit integers under the short name the search program reads
// its numbers with: text_io::integer_text_io::get(item).
using integer_text_io = integer_io<std::int32_t>;

}  // namespace text_io
