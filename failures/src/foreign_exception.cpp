// Naming an exception that is no failure.
#include "failures/foreign_exception.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "text_in_place.hpp"

namespace failures {
namespace {

// The built-in types, by the one letter that stands for each in a mangled
// name.
struct built_in {
    char code;
    std::string_view name;
};
constexpr built_in built_ins[] = {
    {'v', "void"},          {'b', "bool"},
    {'c', "char"},          {'a', "signed char"},
    {'h', "unsigned char"}, {'s', "short"},
    {'t', "unsigned short"}, {'i', "int"},
    {'j', "unsigned int"},  {'l', "long"},
    {'m', "unsigned long"}, {'x', "long long"},
    {'y', "unsigned long long"}, {'n', "__int128"},
    {'o', "unsigned __int128"}, {'f', "float"},
    {'d', "double"},        {'e', "long double"},
    {'w', "wchar_t"},
};

// Takes one component "<length><identifier>" from the front of `rest`
// ("12out_of_range" gives "out_of_range"); false when `rest` does not
// start with a whole one.
bool take_component(std::string_view& rest, text_in_place& name) noexcept {
    std::size_t length = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        length = length * 10 + static_cast<std::size_t>(rest[digits] - '0');
        if (length > rest.size())
            return false;
        ++digits;
    }
    if (digits == 0 || length == 0 || digits + length > rest.size())
        return false;
    name.add(rest.substr(digits, length));
    rest.remove_prefix(digits + length);
    return true;
}

// Reads the plain mangled names a type_info gives: a built-in type ("i"),
// a class at namespace scope ("9app_error"), in std ("St12out_of_range")
// or in nested namespaces ("N3app5parse5errorE", "NSt8ios_base7failureE").
// False for anything else (templates, pointers, tags, local classes),
// which the C++ run-time's demangler reads. Allocates nothing.
bool read_plain_name(std::string_view mangled, text_in_place& name) noexcept {
    if (mangled.size() == 1) {
        for (const built_in& each : built_ins)
            if (each.code == mangled[0]) {
                name.add(each.name);
                return true;
            }
        return false;
    }
    const bool nested = mangled.starts_with('N');
    if (nested)
        mangled.remove_prefix(1);
    if (mangled.starts_with("St")) {
        name.add("std::");
        mangled.remove_prefix(2);
    }
    for (bool first = true;; first = false) {
        if (!first)
            name.add("::");
        if (!take_component(mangled, name))
            return false;
        if (!nested)
            return mangled.empty();
        if (mangled == "E")
            return true;
    }
}

}  // namespace

std::size_t write_type_name(const std::type_info& type, char* to) noexcept {
    const char* const mangled = type.name();
    text_in_place name{to, max_foreign_name_length};
    if (read_plain_name(mangled, name))
        return name.length;
    name.length = 0;
    int status = 0;
    char* const demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    name.add(demangled != nullptr ? std::string_view(demangled) : std::string_view(mangled));
    std::free(demangled);
    return name.length;
}

bool describe_handled_exception(foreign_exception& described) noexcept {
    const std::type_info* const type = abi::__cxa_current_exception_type();
    if (type == nullptr)
        return false;
    described.name_length = write_type_name(*type, described.name_text);
    described.text_length = 0;
    // Raising the handled exception again and taking it at once is the one
    // way the language gives to look at it by type; it allocates nothing.
    try {
        throw;
    } catch (const std::exception& standard) {
        const char* const text = standard.what();
        if (text != nullptr) {
            text_in_place what{described.text_text, max_foreign_text_length};
            what.add(text);
            described.text_length = what.length;
        }
    } catch (...) {
    }
    return true;
}

}  // namespace failures
