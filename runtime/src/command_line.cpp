/*
 * Keeps the count and the pointers that run hands over, copying no text, and answers later queries
 * from them.
 */
#include "runtime/command_line.hpp"

#include <unistd.h>

#include "failures/raise.hpp"
#include "saved_command_line.hpp"

namespace runtime {
namespace {

// Written once by run before the start-up; read-only afterwards.
int saved_count = 0;
char** saved_vector = nullptr;
char** saved_environment = nullptr;

}  // namespace

void save_command_line(int count, char** vector, char** environment_vector) {
    saved_count = count;
    saved_vector = vector;
    saved_environment = environment_vector != nullptr ? environment_vector : environ;
}

int argument_count() { return saved_count; }

std::string_view argument(int number) {
    // With a count of 3, 0 to 2 pass; before the save the count is 0, so every number raises.
    if (number < 0 || number >= saved_count)
        failures::raise_failure(failures::CONSTRAINT_ERROR, "runtime: no such argument");
    return saved_vector[number];
}

// Still null before the save, when environ answers instead.
char** environment() { return saved_environment != nullptr ? saved_environment : environ; }

}  // namespace runtime
