// The failure that a piece of code raised, as the code's caller sees it:
// its kind and its message. For tests of code that raises failures; the
// test links the failure layer (failures), as that code does.
//
//     EXPECT_EQ(test_support::raised([&] { text_io::get(file); }),
//               test_support::failure(failures::END_ERROR, "a-textio:409"));
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"

namespace test_support {

struct raised_failure {
    const failures::exception_data* kind = nullptr;  // null: the code returned
    std::string message;

    // "<full name of the kind> : <message>", the form in which the
    // termination report names a failure, or "no failure".
    std::string text() const {
        if (kind == nullptr)
            return "no failure";
        return std::string(kind->full_name) + " : " + message;
    }

    friend bool operator==(const raised_failure&, const raised_failure&) = default;
    friend std::ostream& operator<<(std::ostream& out, const raised_failure& seen) {
        return out << seen.text();
    }
};

// The kind and message of the failure that a handler took.
inline raised_failure as_raised(const failures::failure& taken) {
    return {taken.id(), std::string(taken.message())};
}

// Runs `body`: the failure that left it, any kind at all, or no failure
// when it returned.
template <class Body>
raised_failure raised(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const failures::failure& taken) {
        return as_raised(taken);
    }
    return {};
}

// The failure of `kind` with `message`, as `raised` gives it.
inline raised_failure failure(const failures::exception_data& kind, std::string_view message) {
    return {&kind, std::string(message)};
}

// What `raised` gives when the body returned.
inline const raised_failure no_failure{};

}  // namespace test_support
