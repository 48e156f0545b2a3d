// The terminal, read key by key: the raw mode that one read of a character
// is made in, and the putting back of the user's settings, however the run
// ends.
//
// A terminal normally hands a program whole lines: it collects what is
// typed, lets the user edit it and echoes it, and gives nothing before
// Enter. A read that wants the next key at once switches those off for
// itself (no line editing, no echo) and puts the settings back right after.
// Left raw, the user's shell would run on a terminal that shows nothing
// typed, so the settings are put back on every road out of the run:
//   - the read itself, when it returns;
//   - restore_terminal_at_end, which the text layer registers with the
//     shut-down (normal end, end by a failure, a processor fault, which ends
//     through a failure) and with the end by a sent signal;
//   - an interrupt, quit or termination signal that comes while the
//     terminal is raw: a handler of this layer's puts the settings back,
//     then the signal is delivered again with the disposition it had
//     before, so a program that Ctrl-C kills still dies of SIGINT and its
//     parent sees that. A handler of the program's own that lets the run go
//     on brings raw mode back for the read still waiting; a signal the
//     process ignores is left ignored, since it ends nothing.
// Signals other than these leave the settings as a program that reads
// lines would leave them: stopping the process (Ctrl-Z) hands the terminal
// to the shell raw, as any full-screen program does.
//
// One terminal read in raw mode at a time in a process: a second one that
// starts while another waits finds the terminal raw and leaves its
// settings to the first.
#pragma once

#include "platform/stream.hpp"

namespace runtime::platform {

// Takes a stream. When its descriptor is a terminal (and the run is not
// ending), saves the terminal's settings, switches off line editing and
// echo (one key completes a read, with no time limit; the interrupt keys
// and the translation of the Enter key stay as they were), installs the
// handlers above and gives true. Otherwise changes nothing and gives false:
// a pipe, a disk file, a stream with no descriptor, a terminal whose
// settings cannot be read or set.
bool enter_raw_mode(stream s);

// Ends what enter_raw_mode began, after it gave true: the signal
// dispositions and the terminal's settings as they were before.
void leave_raw_mode();

// For the end of a run, and safe in a signal handler (no lock, no
// allocation, no C stdio call): puts the saved settings back if the
// terminal is raw, and keeps raw mode from coming back for the rest of the
// process.
void restore_terminal_at_end() noexcept;

}  // namespace runtime::platform
