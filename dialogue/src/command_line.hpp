// The process's start-up values, kept for the run-time's command-line and
// environment queries. The dialogue makes none; they are saved so that the
// run-time offers them like any program's.
#pragma once

namespace command_line {

// Written once by `main` before the run-time starts; read-only afterwards.
extern int argument_count;
extern char** argument_vector;
extern char** environment;

// Saves the three values that the platform passed to `main`.
void save(int count, char** vector, char** environment_vector);

}  // namespace command_line
