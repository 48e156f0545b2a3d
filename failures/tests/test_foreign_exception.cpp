// The names of exceptions that are no failure, as the end of a run reports
// them: a type's name as C++ writes it, and its what().
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "failures/foreign_exception.hpp"
#include "test_support/allocation_test.hpp"

struct at_global_scope {};
namespace app::parse {
struct error {};
}  // namespace app::parse

namespace {

std::string name_of(const std::type_info& type) {
    char name[failures::max_foreign_name_length];
    return std::string(name, failures::write_type_name(type, name));
}

struct named {
    const std::type_info& type;
    const char* name;
};

// The names read without the C++ run-time's demangler: a built-in type, a
// class at namespace scope, in std, in nested namespaces.
const named plain[] = {
    {typeid(int), "int"},
    {typeid(unsigned long long), "unsigned long long"},
    {typeid(char), "char"},
    {typeid(std::out_of_range), "std::out_of_range"},
    {typeid(std::bad_alloc), "std::bad_alloc"},
    {typeid(std::bad_array_new_length), "std::bad_array_new_length"},
    {typeid(at_global_scope), "at_global_scope"},
    {typeid(app::parse::error), "app::parse::error"},
};

TEST(ForeignNames, PlainNamesAndTheDemanglersOwn) {
    for (const named& each : plain)
        EXPECT_EQ(name_of(each.type), each.name);
    // Left to the C++ run-time's demangler.
    EXPECT_EQ(name_of(typeid(const char*)), "char const*");
    EXPECT_EQ(name_of(typeid(std::vector<int>)), "std::vector<int, std::allocator<int> >");
}

using Allocation = test_support::allocation_test;

TEST_F(Allocation, PlainNamesTakeNoMemory) {
    for (const named& each : plain) {
        test_support::start_refusing_allocations();
        char text[failures::max_foreign_name_length];
        const std::size_t length = failures::write_type_name(each.type, text);
        EXPECT_EQ(test_support::stop_refusing_allocations(), 0) << each.name;
        EXPECT_EQ(std::string(text, length), each.name);
    }
    // A name the demangler would read is shown as the compiler wrote it.
    test_support::start_refusing_allocations();
    char text[failures::max_foreign_name_length];
    const std::size_t length = failures::write_type_name(typeid(std::vector<int>), text);
    test_support::stop_refusing_allocations();
    EXPECT_EQ(std::string(text, length), typeid(std::vector<int>).name());
}

TEST(ForeignNames, TheHandledExceptionsTypeAndWhat) {
    struct row {
        const char* shows;
        void (*raise)();
        std::string name;
        std::string text;
    };
    const row rows[] = {
        {"a std::exception",
         [] { throw std::out_of_range("index 7 outside 0 to 3"); }, "std::out_of_range",
         "index 7 outside 0 to 3"},
        {"no what()", [] { throw 7; }, "int", ""},
        {"a what() cut to its room",
         [] { throw std::runtime_error(std::string(600, 'w')); }, "std::runtime_error",
         std::string(failures::max_foreign_text_length, 'w')},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.shows);
        failures::foreign_exception described;
        try {
            each.raise();
        } catch (...) {
            EXPECT_TRUE(failures::describe_handled_exception(described));
        }
        EXPECT_EQ(described.name(), each.name);
        EXPECT_EQ(described.text(), each.text);
    }
    failures::foreign_exception none;
    EXPECT_FALSE(failures::describe_handled_exception(none));
}

}  // namespace
