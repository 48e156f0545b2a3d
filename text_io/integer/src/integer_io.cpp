// integer_io: the instances for the signed integer types of 8, 16, 32 and
// 64 bits. The 32-bit one is Integer's, the one integer_text_io presents.
//
// A failed scan is placed at the generic unit's own raise; Integer's
// instance adds the place where it is instantiated, as integer_text_io's
// messages always have.
#include "text_io/integer_io.hpp"

#include <string_view>
#include <type_traits>

#include "integer_aux.hpp"
#include "messages.hpp"
#include "text_io/integer_text_io.hpp"

namespace text_io {
namespace {

template <class Num>
constexpr bool is_integer_instance = std::is_same_v<Num, std::int32_t>;

template <class Num>
constexpr std::string_view with_a_file = is_integer_instance<Num>
                                             ? integer_text_io::detail::not_a_number_with_file
                                             : integer_messages::not_a_number_with_file;

template <class Num>
constexpr std::string_view on_current_in = is_integer_instance<Num>
                                               ? integer_text_io::detail::not_a_number_on_current_in
                                               : integer_messages::not_a_number_on_current_in;

}  // namespace

template <class Num>
void integer_io<Num>::get(file_type file, Num& item, field width) {
    integer_io_body::get(file, item, width, with_a_file<Num>);
}

template <class Num>
void integer_io<Num>::get(Num& item, field width) {
    integer_io_body::get(current_in, item, width, on_current_in<Num>);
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
template class integer_io<std::int32_t>;
template class integer_io<std::int64_t>;

}  // namespace text_io
