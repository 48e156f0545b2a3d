// The command line and the environment that the platform gave the program,
// as runtime::run saved them before the start-up.
//
// Example:
//
//     #include <string_view>
//     #include "runtime/command_line.hpp"
//
//     std::string_view program_name() {
//         return runtime::argument_count() > 0 ? runtime::argument(0) : "";
//     }
#pragma once

#include <string_view>

namespace runtime {

// The number of arguments, the program's name counted; 0 before run.
int argument_count();

// Argument `number`, 0 being the program's name. A number outside 0 to
// argument_count() - 1 raises CONSTRAINT_ERROR.
std::string_view argument(int number);

// The environment, NUL-ended "NAME=value" texts ended by a null pointer.
// Saved at entry with the command line for programs' queries; the search program makes none.
char** environment();

}  // namespace runtime
