// Saving the command line (inside the run-time target only).
#pragma once

namespace runtime {

// Saves the three values that the platform passed to `main`; a null
// environment stands for the process's own.
void save_command_line(int count, char** vector, char** environment_vector);

}  // namespace runtime
