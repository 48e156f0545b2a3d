// Integer text input and output for the signed integer types of 8, 16, 32
// and 64 bits, with the same literal syntax, images and failures. The
// 32-bit instance is the one integer_text_io presents; its DATA_ERROR
// messages end with " instantiated at a-inteio:18" ("a-tiinio:69
// instantiated at a-inteio:18"), the others' do not ("a-tiinio:69"). The
// value scanned must fit the type: "300" is a literal an 8-bit integer
// cannot hold, so reading it is a DATA_ERROR.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "failures/raise.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

template <class Num>
class integer_io {
public:
    using field = int;        // a field width, 0 .. 255
    using number_base = int;  // a base, 2 .. 16

    // The length of the longest image of Num, that of its most negative
    // value: 4 for 8 bits ("-128"), 6 for 16 bits, 11 for 32 bits, 20 for
    // 64 bits.
    static constexpr field longest_image = [] {
        field digits = 1;
        for (auto magnitude = std::numeric_limits<Num>::max(); magnitude >= 10; magnitude /= 10)
            ++digits;
        return digits + 1;
    }();

    // Writable defaults, read at each call that omits the argument.
    static inline field default_width = longest_image;
    static inline number_base default_base = 10;

    // Takes a file (or reads current_in), the item and a width 0..255.
    // Width 0 passes over blanks and line marks and loads as much of a
    // literal as there is; a width above 0 reads exactly that field. The
    // character that ended the literal stays unread. `item` is assigned only
    // when the read succeeds. Raises DATA_ERROR "a-tiinio:69" (with a file)
    // or "a-tiinio:89" (on current_in), each followed by " instantiated at
    // a-inteio:18" for 32 bits, for a literal that does not scan, does not
    // fit Num, or is longer than 255 characters; DATA_ERROR "a-tigeau:59" /
    // "a-tigeau:64" for loaded text the number did not use; END_ERROR
    // "a-textio:409" (width 0) or "a-tigeau:452" (an empty or blank field);
    // STATUS_ERROR "s-fileio:174", MODE_ERROR "s-fileio:176"; DEVICE_ERROR
    // "a-tigeau:101", "a-tigeau:471" or "a-textio:778" on read errors.
    // CONSTRAINT_ERROR for a width outside 0..255.
    //
    // Inline, so that the DATA_ERROR of a literal that does not scan is
    // raised from the caller's own frame: the unwinder, which pays for
    // every frame between a raise and its handler twice, then starts right
    // there.
    static void get(file_type file, Num& item, field width = 0) {
        if (!read(file, item, width)) [[unlikely]]
            failures::raise_failure(failures::DATA_ERROR, not_a_number_with_file);
    }
    static void get(Num& item, field width = 0) {
        if (!read(current_in, item, width)) [[unlikely]]
            failures::raise_failure(failures::DATA_ERROR, not_a_number_on_current_in);
    }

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
        put(current_out, item, width, base);
    }

private:
    // The read of get, out of line: false for a literal that get turns
    // into its DATA_ERROR; every other failure is raised inside.
    static bool read(file_type file, Num& item, field width);

    // The messages of that DATA_ERROR, from the integer layer's table.
    static const std::string_view not_a_number_with_file;
    static const std::string_view not_a_number_on_current_in;
};

extern template class integer_io<std::int8_t>;
extern template class integer_io<std::int16_t>;
extern template class integer_io<std::int32_t>;
extern template class integer_io<std::int64_t>;

}  // namespace text_io
