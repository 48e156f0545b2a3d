/*
 * Copies a count and two pointers into globals, never the strings behind them; before save they
 * are zero and null.
 */
#include "command_line.hpp"

namespace command_line {

int argument_count = 0;
char** argument_vector = nullptr;
char** environment = nullptr;

void save(int count, char** vector, char** environment_vector) {
    argument_count = count;
    argument_vector = vector;
    environment = environment_vector;
}

}  // namespace command_line
