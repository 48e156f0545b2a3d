// integer_io: the instances for the signed integer types of 8, 16 and 64
// bits. Integer has its own instance, integer_text_io.
//
// Their failures of a scan are placed at the generic unit's own raise,
// without the instantiation place that belongs to the Integer instance.
#include "text_io/integer_io.hpp"

#include "integer_io_body.hpp"

namespace text_io {

template <class Num>
void integer_io<Num>::get(file_type file, Num& item, field width) {
    integer_io_body::get(file, item, width, "a-tiinio:69");
}

template <class Num>
void integer_io<Num>::get(Num& item, field width) {
    integer_io_body::get(current_in, item, width, "a-tiinio:89");
}

template <class Num>
void integer_io<Num>::put(file_type file, Num item, field width, number_base base) {
    integer_io_body::put(file, item, width, base);
}

template <class Num>
void integer_io<Num>::put(Num item, field width, number_base base) {
    integer_io_body::put(current_out, item, width, base);
}

template class integer_io<std::int8_t>;
template class integer_io<std::int16_t>;
template class integer_io<std::int64_t>;

}  // namespace text_io
