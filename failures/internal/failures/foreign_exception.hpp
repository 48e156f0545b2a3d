// An exception that is no failure (a std::out_of_range, an int), as the
// end of a run names it when one leaves the body of runtime::run or a
// thread's function: the type's name as it is written in C++
// ("std::out_of_range"), and its what() when it is a std::exception.
// Naming one allocates nothing for the types whose names are plain
// (a class in namespaces, std::bad_alloc among them, or a built-in type
// such as int), so that a std::bad_alloc is reported when no memory is
// left; other names (templates, pointers) are read by the C++ run-time's
// demangler, which allocates, and shown as the compiler wrote them when it
// cannot.
#pragma once

#include <cstddef>
#include <string_view>
#include <typeinfo>

namespace failures {

// The longest type name kept; a longer one is cut at its end.
inline constexpr std::size_t max_foreign_name_length = 255;
// The longest what() kept; a longer one is cut at its end.
inline constexpr std::size_t max_foreign_text_length = 500;

struct foreign_exception {
    std::size_t name_length = 0;
    std::size_t text_length = 0;  // 0: no what(), or an empty one
    char name_text[max_foreign_name_length];
    char text_text[max_foreign_text_length];

    std::string_view name() const noexcept { return {name_text, name_length}; }
    std::string_view text() const noexcept { return {text_text, text_length}; }
};

// Writes the C++ name of `type` into `to`, which has room for
// max_foreign_name_length characters, and gives its length: "int",
// "std::out_of_range", "app::parse_error". Allocates nothing for a
// built-in type or a class in namespaces.
std::size_t write_type_name(const std::type_info& type, char* to) noexcept;

// Describes the exception that the calling thread is handling (in a catch
// clause, or in the terminate handler that the C++ run-time calls for an
// exception no handler takes), which is no failure; false when the thread
// handles none.
bool describe_handled_exception(foreign_exception& described) noexcept;

}  // namespace failures
