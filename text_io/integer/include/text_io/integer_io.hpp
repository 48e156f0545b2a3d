// Integer text input and output for the signed integer types of 8, 16, 32
// and 64 bits, with the same literal syntax, images and failures. The
// 32-bit instance is Integer's, which integer_text_io presents; its
// DATA_ERROR messages name the instantiation ("a-tiinio:69 instantiated at
// a-inteio:18"), the others' do not ("a-tiinio:69"). The value scanned must
// fit the type: "300" is a literal an 8-bit integer cannot hold, so reading
// it is a DATA_ERROR.
#pragma once

#include <cstdint>
#include <limits>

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
    // a-inteio:18" for 32 bits, for a literal that does not scan or does
    // not fit Num; DATA_ERROR "a-tigeau:59" / "a-tigeau:64" for loaded
    // text the number did not use; END_ERROR "a-textio:409" (width 0) or
    // "a-tigeau:452" (an empty or blank field); STATUS_ERROR "s-fileio:174",
    // MODE_ERROR "s-fileio:176"; DEVICE_ERROR on read errors.
    // CONSTRAINT_ERROR for a width outside 0..255.
    static void get(file_type file, Num& item, field width = 0);
    static void get(Num& item, field width = 0);

    // Takes a file (or writes current_out), the item, a width 0..255 and a
    // base 2..16. Writes the image right-aligned in the width, B#digits#
    // for a base other than 10. Raises STATUS_ERROR "s-fileio:187",
    // MODE_ERROR "s-fileio:189", LAYOUT_ERROR "a-tigeau:83" for an image
    // longer than a bounded line, DEVICE_ERROR on write errors, and
    // CONSTRAINT_ERROR for a width or base out of range.
    static void put(file_type file, Num item, field width = default_width,
                    number_base base = default_base);
    static void put(Num item, field width = default_width, number_base base = default_base);
};

extern template class integer_io<std::int8_t>;
extern template class integer_io<std::int16_t>;
extern template class integer_io<std::int32_t>;
extern template class integer_io<std::int64_t>;

}  // namespace text_io
