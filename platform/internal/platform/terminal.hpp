// The terminal, read key by key: the raw mode that reads of single keys are
// made in, and the putting back of the user's settings, however the run
// ends.
//
// A terminal normally hands a program whole lines: it collects what is
// typed, lets the user edit it and echoes it, and gives nothing before
// Enter. A read that wants the next key at once switches those off (no line
// editing, no echo). It does so for two spans of time:
//   - one read (enter_raw_mode, leave_raw_mode): the settings come back as
//     soon as the read has its key;
//   - a hold (hold_raw_mode, release_raw_mode): the terminal stays raw from
//     one read to the next, so that the keys typed between two looks at
//     the terminal meet raw mode too. Typed in line mode, they would be
//     echoed, a DEL would erase the key before it and a Ctrl-D would end
//     the line, all before the program saw them. The text layer holds the
//     terminal while a program polls it for keys.
// One terminal at a time is raw in a process: a read or a hold that starts
// while another holds a terminal finds it taken and changes nothing.
//
// Left raw, the user's shell would run on a terminal that shows nothing
// typed, so the settings are put back on every road out of the run:
//   - leave_raw_mode and release_raw_mode themselves;
//   - restore_terminal_at_end, which the text layer registers with the
//     shut-down (normal end, end by a failure, a processor fault, which
//     ends through a failure) and with the end by a fault signal sent from
//     another process;
//   - a signal whose default action ends the process, while the terminal
//     is raw: SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGTERM, SIGUSR1,
//     SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO (which
//     is SIGPOLL), SIGSYS, SIGPWR, SIGSTKFLT and the real-time signals
//     SIGRTMIN to SIGRTMAX. A handler of this layer's puts the settings
//     back, then the signal takes its default action again, so a program
//     that Ctrl-C kills still dies of SIGINT and its parent sees that.
//   - the job-control signals: SIGTSTP (Ctrl-Z), SIGTTIN and SIGTTOU put
//     the settings back, then stop the process with their default action;
//     SIGCONT makes the terminal raw again while a read or a hold still
//     wants it and the process is in the foreground again (continued in
//     the background, it leaves the terminal to the foreground job until a
//     read needs it).
// A handler that the program (or a profiler) installed for one of these
// signals before the terminal went raw is chained to: called with the
// signal's information and the interrupted context, as the kernel would
// call it. It runs with the user's settings put back, and raw mode comes
// back after it if it lets the run go on (a handler that ends the process
// itself leaves a terminal that shows what is typed). The clocks SIGALRM,
// SIGVTALRM and SIGPROF are the exception: they come many times a second
// to a handler of the program's own, which runs with the terminal as it
// is. A signal the process ignores ends nothing: it is left ignored and is
// not caught. The handlers are installed while the terminal is raw and the
// dispositions before them put back afterwards; a handler the program
// installs meanwhile replaces this layer's for that signal, and is left in
// place.
//
// Not covered: SIGKILL and SIGSTOP, which no process can catch (the
// terminal is left raw; `stty sane` or `reset` brings it back); SIGTRAP,
// which belongs to debuggers; and the processor faults SIGSEGV, SIGBUS,
// SIGFPE and SIGILL, which are the failure layer's: its fault handler ends
// the run through the shut-down or the signal-safe finalizers, which put
// the settings back.
//
// While a hold lasts, whatever else reads the terminal reads it raw: C
// stdio reads of the same descriptor, and a program started meanwhile
// (std::system) that does not set the terminal up itself. The text layer
// ends its hold before any of its reads that may wait; a program ends it
// explicitly before such a read of its own (text_io::end_polling), and a
// hold that starts afterwards saves the settings anew.
#pragma once

#include "platform/stream.hpp"

namespace runtime::platform {

// Takes a stream. When its descriptor is a terminal (and the run is not
// ending, and no other read or hold has a terminal raw), saves the
// terminal's settings, switches off line editing and echo (one key
// completes a read, with no time limit; the interrupt keys and the
// translation of the Enter key stay as they were), installs the handlers
// above and gives true. A process in the background does not touch the
// settings of a terminal that belongs to the foreground job: its terminal
// goes raw when it is continued in the foreground. Otherwise changes
// nothing and gives false: a pipe, a disk file, a stream with no
// descriptor, a terminal whose settings cannot be read or set.
bool enter_raw_mode(stream s);

// Ends what enter_raw_mode began, after it gave true: the signal
// dispositions and the terminal's settings as they were before.
void leave_raw_mode();

// Takes a stream. As enter_raw_mode, but the terminal stays raw across
// reads until release_raw_mode: true when the stream's terminal is held
// raw, by this call or by an earlier one (which then makes it raw again if
// something let it go: a stop and a continue in the foreground, a handler
// that jumped out of its signal). Costs two atomic loads when the terminal
// is held raw already.
bool hold_raw_mode(stream s);

// Ends a hold that hold_raw_mode began: the signal dispositions and the
// terminal's settings as they were before. Nothing changes when no
// terminal is held.
void release_raw_mode();

// For the end of a run, and safe in a signal handler (no lock, no
// allocation, no C stdio call): puts the saved settings back if the
// terminal is raw, and keeps raw mode from coming back for the rest of the
// process.
void restore_terminal_at_end() noexcept;

}  // namespace runtime::platform
