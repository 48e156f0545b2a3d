// One read and one write of an integer on a file, for the signed and the
// unsigned integer types, 8 to 64 bits: the checks on the parameters,
// the loaders and the scanner with the checks on the loaded field
// (get_int), and the image builders with the check that the image fits the
// line (put_int). The signed 32-bit instance is the one integer_text_io
// presents.
#include "text_io/integer_io.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "image_builders.hpp"
#include "loaders.hpp"
#include "characters/characters.hpp"
#include "characters/messages.hpp"
#include "memory_literal.hpp"
#include "messages.hpp"
#include "parameter_checks.hpp"
#include "reasons.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_io.hpp"
#include "value_scanner.hpp"

// ---------------------------------------------------------------------------
// The checks on a loaded field and before an image is written

namespace text_io::generic_aux {
namespace {

// Takes a character; true for a blank: space or horizontal tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The index of the first non-blank of text[from .. to - 1]; `to` when they
// are all blanks or there are none.
int first_non_blank(const char* text, int from, int to) {
    while (from < to && is_blank(text[from]))
        ++from;
    return from;
}

// The scan position that a plain literal's value gives: it was valued as
// it was read, and never scanned.
inline constexpr int plain_position = -1;

// Takes the file a literal of `stop` characters was just loaded from, and
// the index of one of them (`stop` for what ended it); gives its column:
// each character loaded was counted in the column, the last one just
// before the file's.
text_io::count column_of(file_type file, int stop, int index) {
    return static_cast<text_io::count>(std::int64_t{file->col} - stop + index);
}

// The failures a read gives as a value are prepared in the thread's
// occurrence for refusals with their reason and their place on the file,
// its line and column, and without the file's name: try_get has no use for
// it, and the read names the file (name_refusal) only when get is to raise
// the failure, while it still holds the file.

// Takes the thread's occurrence for refusals, the file of a failure and
// its column; sets the place (the line in the file, the page and the line
// in the page, the column), no name and no reason yet.
inline void place_refusal(failures::exception_occurrence& refused, file_type file,
                          text_io::count col) {
    refused.line = file->line_in_file;
    refused.page = file->page;
    refused.line_in_page = file->line;
    refused.col = col;
    refused.position = 0;
    refused.file_name_length = 0;
    refused.reason_length = 0;
}

// Prepares `kind` with `message` about a literal of `stop` characters
// just loaded from `file`, its character at `index` the wrong one: the
// reason, and the file's line and that character's column, as data.
[[gnu::noinline]] [[gnu::cold]] void prepare_about_literal(failures::exception_data& kind,
                                                           std::string_view message,
                                                           file_type file, int stop, int index,
                                                           std::string_view reason) {
    failures::exception_occurrence& prepared = failures::detail::scratch_occurrence();
    failures::set_kind_and_message(prepared, &kind, message);
    place_refusal(prepared, file, column_of(file, stop, index));
    prepared.reason_length = static_cast<std::int32_t>(
        reason.copy(prepared.reason_text, static_cast<std::size_t>(failures::max_reason_length)));
}

// Takes loaded text of `length` characters from `file`, an empty field or
// one of blanks only; prepares END_ERROR "a-tigeau:452" for it.
[[gnu::cold]] void prepare_empty_field(file_type file, int length) {
    prepare_about_literal(failures::END_ERROR, integer_messages::empty_field, file, length, 0,
                          integer_messages::blank_field);
}

// Takes the reason of a literal refused from `file`; when it is an
// unexpected carriage return and the file's lines end with LF alone, adds
// how to read its CR LF line ends: most such files were written with them.
void add_line_end_hint(refusal::reason_text& reason, file_type file) {
    static_assert(integer_messages::unexpected.size() +
                      integer_messages::named_carriage_return.size() +
                      integer_messages::line_end_hint.size() <=
                  failures::max_reason_length);
    const std::string_view given = reason.view();
    if (file->line_ends == text_io::line_end::lf &&
        given.size() == integer_messages::unexpected.size() +
                            integer_messages::named_carriage_return.size() &&
        given.starts_with(integer_messages::unexpected) &&
        given.ends_with(integer_messages::named_carriage_return))
        reason.add(integer_messages::line_end_hint);
}

// Prepares DATA_ERROR `message` for the loaded character at `index`, which
// the number did not use: "unexpected '#'".
[[gnu::noinline]] [[gnu::cold]] void prepare_unused(file_type file, const load_buffer& buffer,
                                                    int stop, int index,
                                                    std::string_view message) {
    char room[failures::max_reason_length];
    refusal::reason_text reason(room);
    reason.add(integer_messages::unexpected);
    refusal::add_character(reason, static_cast<unsigned char>(buffer.text[index]));
    add_line_end_hint(reason, file);
    prepare_about_literal(failures::DATA_ERROR, message, file, stop, index, reason.view());
}

// Takes the load buffer, stop (the number of characters loaded), the scan
// position after a successful scan, and the width of the read. True when
// the scan used all the loaded text. Otherwise, for width 0, DATA_ERROR
// "a-tigeau:59"; for a width above 0 the rest must be blanks, else
// DATA_ERROR "a-tigeau:64": prepared, and false.
bool check_end_of_field(file_type file, const load_buffer& buffer, int stop, int position,
                        int width) {
    if (position >= stop)
        return true;
    // Loaded text the scan did not use: "16#", "5##", "1E-1" with width 0.
    if (width == 0) {
        prepare_unused(file, buffer, stop, position, integer_messages::unused_text);
        return false;
    }
    const int unused = first_non_blank(buffer.text, position, stop);
    if (unused == stop)
        return true;
    prepare_unused(file, buffer, stop, unused, integer_messages::unused_field_text);
    return false;
}

// Takes a file and the length of an image about to be written. Checks that
// the file may be written (STATUS_ERROR "s-fileio:187", MODE_ERROR
// "s-fileio:189"). With a bounded line length: LAYOUT_ERROR "a-tigeau:83"
// for an image longer than a line, and a new line first when the image
// would not end on the current one.
[[gnu::noinline]] void slow_check_on_one_line(file_type file, int length) {
    file_io::check_write_status(file);
    if (file->line_length == 0)
        return;
    if (length > file->line_length)
        text_io::characters::raise_on_file(failures::LAYOUT_ERROR,
                                           integer_messages::image_longer_than_line, file,
                                           integer_messages::longer_than_line);
    // The image takes columns col .. col + length - 1, which must not pass
    // line_length: with line_length 20, a 3-character image fits from column
    // 18 (18..20) but not from 19. Summed in 64 bits, as col may be large.
    if (std::int64_t{file->col} + length > std::int64_t{file->line_length} + 1)
        text_io::new_line(file, 1);
}

// The same check. A writable file with unbounded lines, the only kind this
// program writes, passes it with the tests below alone; anything else
// takes the full check out of line.
inline void check_on_one_line(file_type file, int length) {
    if (!file_io::is_open(file) || file->mode == text_io::file_mode::IN_FILE ||
        file->line_length != 0) [[unlikely]]
        slow_check_on_one_line(file, length);
}

// Takes a file and an image (never empty). Runs check_on_one_line for its
// length, then writes it as the text layer's put of a string writes, in
// one block counted in col. The check has already done what that put would
// do before writing: the file may be written, and the image fits the line
// (a new line was started if it did not), so put's own tests of the status
// and of a bounded line would only be made twice.
inline void put_item(file_type file, std::string_view image) {
    check_on_one_line(file, static_cast<int>(image.size()));
    file_io::write_buf(file, image.data(), image.size());
    text_io::characters::count_up(file->col, image.size());
}

}  // namespace
}  // namespace text_io::generic_aux

// ---------------------------------------------------------------------------
// One read, one write

namespace text_io::integer_aux {
namespace {

using read_engine::read_report;
using read_engine::read_status;

// Takes the load buffer, stop, the scan position where the number starts
// and the width of the read. Scans the loaded text and checks that the
// scan used the field. Gives the value, or a failed status for text that
// does not scan or does not fit Num; sets `text_left` when the scan left
// loaded text that the end-of-field check refuses, its DATA_ERROR
// "a-tigeau:59" / "a-tigeau:64" prepared. Out of line: a plain decimal
// literal, the common case, never needs it.
template <class Num>
[[gnu::noinline]] val_util::scan_result<Num> scan_loaded(file_type file, const load_buffer& buffer,
                                                         int stop, int position, int width,
                                                         bool& text_left) {
    const val_util::scan_result<Num> scanned =
        val_num::scan_literal<Num>(buffer.text, position, stop - 1);
    text_left = !scanned.failed() &&
                !generic_aux::check_end_of_field(file, buffer, stop, scanned.position, width);
    return scanned;
}

// The same for a literal loaded with width 0 whose first digits the plain
// path valued and left unwritten (plain_decimal): scanned from where they
// end.
template <class Num>
[[gnu::noinline]] val_util::scan_result<Num> scan_valued(file_type file,
                                                         const load_buffer& buffer, int stop,
                                                         const plain_decimal& literal,
                                                         bool& text_left) {
    const int sign_length = literal.sign ? 1 : 0;
    const val_util::scan_result<Num> scanned = val_num::scan_literal_valued<Num>(
        buffer.text, stop - 1, literal.sign, literal.minus,
        {sign_length + literal.digits, literal.magnitude});
    text_left = !scanned.failed() &&
                !generic_aux::check_end_of_field(file, buffer, stop, scanned.position, 0);
    return scanned;
}

// Takes what loading found out about a literal and its load buffer; writes
// the digits the plain path valued and left unwritten, if any: the text of
// the literal is then whole.
inline void write_valued_digits(plain_decimal& literal, load_buffer& buffer) {
    if (literal.digits == 0)
        return;
    integer_aux::store_valued_digits(buffer.text + (literal.sign ? 1 : 0), literal.digits,
                                     literal.magnitude);
    literal.digits = 0;
}

// Takes a file, the literal of `stop` characters just loaded from it that
// get refuses, the scan's result (plain_position for a plain literal), and
// what loading found out about it when its first digits may be left
// unwritten (plain_decimal), or null. Prepares get's DATA_ERROR but for
// its message, which the form of get gives, with the reason and the column
// of the wrong character as data; the digits are written when the reason
// quotes the literal's text. A literal
// taken whole and then refused (out of range, too long, a sign before an
// unsigned number) is placed where the read stopped, after it: the
// character the next read meets.
template <class Num>
[[gnu::noinline]] [[gnu::cold]] void prepare_refusal(file_type file, load_buffer& buffer,
                                                     int stop, val_util::scan_status status,
                                                     int position, plain_decimal* unwritten) {
    // The occurrence first, so that the reason is written straight into it;
    // the column, known with the reason, last.
    failures::exception_occurrence& refused = failures::detail::scratch_occurrence();
    refused.id = &failures::DATA_ERROR;
    generic_aux::place_refusal(refused, file, file->col);
    refusal::reason_text reason(refused.reason_text);
    const bool plain = position == generic_aux::plain_position;
    // A literal that starts with a sign, after the blanks of a field.
    const auto signed_literal = [&] {
        if (unwritten != nullptr)
            return unwritten->sign;
        const int first = generic_aux::first_non_blank(buffer.text, 0, stop);
        return first < stop && (buffer.text[first] == '+' || buffer.text[first] == '-');
    };
    if (buffer.past_room != 0) {
        reason.add(integer_messages::too_long);
    } else if (status == val_util::scan_status::OUT_OF_RANGE) {
        reason.add(integer_messages::out_of_range);
    } else if (std::is_unsigned_v<Num> && (plain || signed_literal())) {
        // Loaded whole as for a signed type, then refused: the sign says
        // more than what follows it.
        reason.add(integer_messages::sign_before_unsigned);
    } else {
        // Every reason but that of an underscore that no digit follows
        // may quote the text.
        if (unwritten != nullptr && status != val_util::scan_status::DANGLING_UNDERSCORE)
            write_valued_digits(*unwritten, buffer);
        const refusal::refused_literal literal{buffer.text, static_cast<std::size_t>(stop),
                                               status, static_cast<std::size_t>(position),
                                               buffer.ended_by};
        const std::size_t index = refusal::describe(literal, reason);
        generic_aux::add_line_end_hint(reason, file);
        refused.col = generic_aux::column_of(file, stop, static_cast<int>(index));
    }
    refused.reason_length = static_cast<std::int32_t>(reason.length);
}

// Takes a file, a width 1..255, the load buffer and the item. Loads one
// field, scans it and checks that the scan used the field, as get_int
// below reads it.
template <class Num>
[[gnu::noinline]] read_report read_field(file_type file, int width, load_buffer& buffer,
                                         Num& item) {
    int stop = 0;
    generic_aux::load_width(file, width, buffer, stop);
    const auto consumed = static_cast<std::size_t>(stop);
    const int first = generic_aux::first_non_blank(buffer.text, 0, stop);
    if (first == stop) [[unlikely]] {
        generic_aux::prepare_empty_field(file, stop);
        return {read_status::ended, consumed};
    }
    bool text_left = false;
    const val_util::scan_result<Num> read =
        scan_loaded<Num>(file, buffer, stop, first, width, text_left);
    if (text_left)
        return {read_status::refused, consumed};
    if (read.failed()) {
        prepare_refusal<Num>(file, buffer, stop, read.status, read.position, nullptr);
        return {read_status::not_a_number, consumed};
    }
    item = read.value;
    return {read_status::read, consumed};
}

// Takes a file, the load buffer holding a literal of `stop` characters
// that is not a plain decimal one (or none: the end of the input, or
// nothing that starts a literal), what loading found out about it, and the
// item. Scans it and checks that the scan used it, as get_int below reads
// it.
template <class Num>
[[gnu::noinline]] read_report read_loaded(file_type file, load_buffer& buffer, int stop,
                                          plain_decimal& literal, Num& item) {
    const std::size_t consumed =
        literal.passed + static_cast<std::size_t>(stop) + buffer.past_room;
    bool text_left = false;
    val_util::scan_result<Num> read;
    if (buffer.past_room != 0) {
        // All of an overlong literal is consumed, but what the buffer holds
        // is not the literal (see store_char): refuse it as unscannable.
        read = val_util::scan_failed<Num>(stop);
    } else if (stop == 0 && buffer.ended_by == text_io::characters::end_of_input) {
        // Nothing but blanks and marks before the end of the input.
        text_io::characters::prepare_on_file(failures::END_ERROR,
                                             text_io::characters::messages::end_of_input, file,
                                             text_io::characters::messages::end_of_input_reason);
        return {read_status::ended, consumed};
    } else if (stop == 0 || (stop == 1 && (buffer.text[0] == '+' || buffer.text[0] == '-'))) {
        // A sign alone, or nothing: no digit came, which no scan takes.
        read = val_util::scan_failed<Num>(0);
    } else if (literal.digits != 0 &&
               val_uns::holds<val_uns::accumulator_of<Num>>(literal.magnitude)) {
        read = scan_valued<Num>(file, buffer, stop, literal, text_left);
    } else {
        write_valued_digits(literal, buffer);
        read = scan_loaded<Num>(file, buffer, stop, 0, 0, text_left);
    }
    if (text_left)
        return {read_status::refused, consumed};
    if (read.failed()) {
        prepare_refusal<Num>(file, buffer, stop, read.status, read.position, &literal);
        return {read_status::not_a_number, consumed};
    }
    item = read.value;
    return {read_status::read, consumed};
}

// Takes a file, a width 0..255 and the item. Loads one literal (width 0) or
// one field (width above 0), scans it and checks that the scan used the
// field. Stores the value in `item` and gives read; for a literal that
// does not scan, that does not fit Num or that is longer than the 255
// characters of the load buffer, gives not_a_number, and for loaded text
// the number did not use, refused, the DATA_ERROR prepared in the thread's
// occurrence for refusals; at the end of the input before a literal (width
// 0) or for a field of blanks alone, gives ended, the END_ERROR prepared
// there ("a-textio:409", "a-tigeau:452"). With each, the characters taken
// from the file. Raises whatever the loaders raise. Always inline in the
// read, so that the value of a plain literal goes from load_integer to the
// item without a call or a copy between, and the load buffer stays the
// read's own; every other literal is read out of line. The characters
// taken are counted when Counting (try_get) and are 0 otherwise (get).
template <class Num, bool Counting>
[[gnu::always_inline]] inline read_report get_int(file_type file, int width, Num& item) {
    load_buffer buffer;
    if (width != 0)
        return read_field<Num>(file, width, buffer, item);
    plain_decimal literal;
    const int loaded = load_integer<plain_digits_of<Num>, Counting>(file, buffer, 0, literal);
    if (!literal.plain) [[unlikely]]
        return read_loaded<Num>(file, buffer, loaded, literal, item);
    const std::size_t consumed = literal.passed + static_cast<std::size_t>(loaded);
    // A plain literal gives the position plain_position: its refusal (out
    // of range, or a sign before an unsigned number) is placed where the
    // read stopped, and the plain path's own count, kept for it, would cost
    // the unrolled digit loop dearly.
    const val_util::scan_result<Num> read = val_num::plain_value<Num>(
        literal.sign, literal.minus, literal.magnitude, generic_aux::plain_position);
    if (read.failed()) [[unlikely]] {
        prepare_refusal<Num>(file, buffer, 0, read.status, read.position, nullptr);
        return {read_status::not_a_number, consumed};
    }
    item = read.value;
    return {read_status::read, consumed};
}

// The same for a read cut short by a counter past its largest value.
[[gnu::noinline]] [[gnu::cold]] void prepare_count_refusal(file_type file) {
    failures::what_and_where about;
    text_io::characters::set_place(about, file);
    about.reason = integer_messages::count_past_largest;
    failures::exception_occurrence& refused = failures::detail::scratch_occurrence();
    refused.id = &failures::DATA_ERROR;
    failures::set_what_and_where(refused, about);
}

// Takes the file of a read whose failure get is to raise; names it in the
// failure prepared, which keeps its place and reason.
[[gnu::noinline]] [[gnu::cold]] void name_refusal(file_type file) {
    failures::exception_occurrence& refused = failures::detail::scratch_occurrence();
    failures::what_and_where about;
    about.file_name = file->name;
    about.line = refused.line;
    about.page = refused.page;
    about.line_in_page = refused.line_in_page;
    about.col = refused.col;
    about.reason = refused.reason();
    failures::set_what_and_where(refused, about);
}

// A field width lies in 0..255; the load and image buffers are sized by
// that bound, so a value outside is refused before anything is read or
// written, as the caller's fault: CONSTRAINT_ERROR, which get does not
// convert.
inline void check_width(int width) {
    if (width < 0 || width > generic_aux::field_last) [[unlikely]]
        failures::rcheck_12(checks_unit, width_check_place);
}

// Takes a file, a value, a width and a base: a width outside 0..255 or a
// base outside 2..16 is refused first (check_width, check_base). Builds
// the image
// in a field (decimal in the width for base 10, based otherwise) and
// writes it with put_item. Out of line: the unpadded decimal image, the
// common case, needs none of its room.
template <class Num>
[[gnu::noinline]] void put_int_in_field(file_type file, Num item, int width, int base) {
    // Room for max(width, longest image): a width is at most 255.
    static_assert(img_util::longest_image<std::uint64_t> <= generic_aux::field_last);
    char image[generic_aux::field_last];
    int length = 0;
    if constexpr (std::is_signed_v<Num>)
        length = base == 10 ? img_wiu::set_image_width_integer(item, width, image, 0)
                            : img_biu::set_image_based_integer(item, base, width, image, 0);
    else
        length = base == 10 ? img_wiu::set_image_width_unsigned(item, width, image, 0)
                            : img_biu::set_image_based_unsigned(item, base, width, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

// Takes a file, a value, a width 0..255 and a base 2..16. Builds the image
// (decimal and unpadded for base 10 and width 0, decimal in the width for
// base 10, based otherwise; an unsigned value with the builders of a
// magnitude) and writes it with put_item, which raises what
// check_on_one_line and the text layer's put raise.
template <class Num>
[[gnu::noinline]] void put_int(file_type file, Num item, int width, int base) {
    // The usual image, decimal with no width, needs no check of either.
    if (base != 10 || width != 0) {
        check_width(width);
        check_base(base);
        put_int_in_field(file, item, width, base);
        return;
    }
    char image[img_util::longest_image<std::make_unsigned_t<Num>>];
    int length = 0;
    if constexpr (std::is_signed_v<Num>)
        length = img_int::set_image_integer(item, image, 0);
    else
        length = img_wiu::set_image_width_unsigned(item, 0, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

}  // namespace
}  // namespace text_io::integer_aux

// A read from memory takes a literal by the loaders' rules, with the
// loaders' limits.
static_assert(text_io::mem_lit::longest_literal == text_io::generic_aux::field_last);
static_assert(text_io::mem_lit::plain_digits == text_io::integer_aux::plain_digits_limit);
static_assert(text_io::mem_lit::full_range_digits == text_io::integer_aux::full_range_digits_limit);

// ---------------------------------------------------------------------------
// The instances

namespace text_io {

namespace integer_aux {
namespace {

// A read of the file held (or of the one thread's file): see read.
// For_get: the read of get, whose failure is raised with the file's name,
// and which has no use for the count of the characters taken; otherwise
// the read of try_get, which counts them and needs no name. Flattened:
// every inline step of a plain literal's read (the skip, the character
// reads, the push-back) is compiled into it, whatever the compiler would
// decide for a unit that holds the reads of every integer type twice;
// what is out of line stays so.
template <io_integer Num, bool For_get>
[[gnu::noinline]] [[gnu::flatten]] read_report read_held(file_type file, Num* item,
                                                         field width) {
    check_width(width);
    read_report done{read_status::not_a_number, 0};
    // A CONSTRAINT_ERROR from the read (a page, line or column counted past
    // its largest value) fails the read, nothing of it carried over; every
    // other failure passes through unchanged. What it took is not known
    // there.
    try {
        done = get_int<Num, !For_get>(file, width, *item);
    } catch (const failures::failure_of<failures::CONSTRAINT_ERROR>&) {
        prepare_count_refusal(file);
    }
    if constexpr (For_get) {
        if (done.status != read_status::read) [[unlikely]]
            name_refusal(file);
    }
    return done;
}

}  // namespace
}  // namespace integer_aux

template <io_integer Num>
const std::string_view integer_io<Num>::not_a_number_with_file =
    integer_messages::not_a_number<Num>::with_file;

template <io_integer Num>
const std::string_view integer_io<Num>::not_a_number_on_current_in =
    integer_messages::not_a_number<Num>::on_current_in;

template <io_integer Num>
read_engine::read_report integer_io<Num>::read(file_type file, Num& item, field width) {
    return file_io::with_file_held<&integer_aux::read_held<Num, true>>(file, &item, width);
}

template <io_integer Num>
read_engine::read_report integer_io<Num>::read_counted(file_type file, Num& item, field width) {
    return file_io::with_file_held<&integer_aux::read_held<Num, false>>(file, &item, width);
}

template <io_integer Num>
const failures::exception_occurrence& integer_io<Num>::prepared() {
    return failures::detail::scratch_occurrence();
}

template <io_integer Num>
const failures::exception_occurrence& integer_io<Num>::prepared(std::string_view message) {
    failures::exception_occurrence& refused = failures::detail::scratch_occurrence();
    // The message alone: the kind, what and where stay as the read
    // prepared them.
    failures::set_kind_and_message(refused, &failures::DATA_ERROR, message);
    return refused;
}

// A result keeps as long a reason as a failure does.
static_assert(read_result<int>::max_reason_length == failures::max_reason_length);

template <io_integer Num>
void integer_io<Num>::take_prepared(read_result<Num>& result) {
    const failures::exception_occurrence& failed = failures::detail::scratch_occurrence();
    result.kind = failed.id;
    result.line = failed.line;
    result.col = failed.col;
    result.position = failed.position;
    result.reason_length_ = failed.reason_length;
    // All the room, in one copy of a size known here, rather than a call
    // for the characters in use.
    std::memcpy(result.reason_text_, failed.reason_text, sizeof result.reason_text_);
}

template <io_integer Num>
read_result<Num> integer_io<Num>::try_get(file_type file, field width) {
    read_result<Num> result;
    const read_engine::read_report done = read_counted(file, result.value, width);
    result.consumed = done.consumed;
    if (done.status != read_engine::read_status::read) [[unlikely]]
        take_prepared(result);
    return result;
}

template <io_integer Num>
read_result<Num> integer_io<Num>::try_get(field width) {
    read_result<Num> result;
    const read_engine::read_report done = read_counted(current_input(), result.value, width);
    result.consumed = done.consumed;
    if (done.status != read_engine::read_status::read) [[unlikely]]
        take_prepared(result);
    return result;
}

template <io_integer Num>
void integer_io<Num>::put(file_type file, Num item, field width, number_base base) {
    file_io::with_file_held<&integer_aux::put_int<Num>>(file, item, width, base);
}

// Every standard integer type; the fixed-width names are among them.
template class integer_io<signed char>;
template class integer_io<short>;
template class integer_io<int>;
template class integer_io<long>;
template class integer_io<long long>;
template class integer_io<unsigned char>;
template class integer_io<unsigned short>;
template class integer_io<unsigned int>;
template class integer_io<unsigned long>;
template class integer_io<unsigned long long>;

}  // namespace text_io
