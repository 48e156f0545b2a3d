// Processor faults as failures.
//
// On this platform a processor fault arrives as a signal delivered to the
// faulting thread. The fault handler turns it into a failure raised at the
// point of the fault, so a handler around the faulting code takes it like
// any other failure, and a fault that no handler takes ends the run with the
// termination report and exit status 1.
//
// For a handler to take a fault, the code between the fault and the handler
// must describe its unwinding at every instruction that can fault, not only
// at calls, and the handlers around a call must survive the optimizer even
// when the function called cannot raise anything as far as it sees (plain
// recursion that touches only its own frame). The failure layer's build
// asks for the first on itself and on everything built on it (see its
// CMakeLists.txt): non-call exceptions and asynchronous unwind tables,
// options that print nothing. The second is a program's choice, made by
// linking use_seq_search::recursion_faults (or adding the pkg-config file's
// recursion_faults_gcc or recursion_faults_clang): with g++, no nothrow
// discovery (-fno-ipa-pure-const -fdisable-tree-nothrow, the second noted
// by g++ on every compilation); with clang, no nounwind inference (-mllvm
// -disable-nounwind-inference). The run-time's own libraries are built with
// it.
//
// Covered with recursion_faults, at every optimization level, with g++:
// every fault reaches the handlers of the frames that called the faulting
// function, a stack overflow in plain or mutual recursion included, and a
// fault in a frame with a clean-up or a handler of its own reaches those
// too, except the exhaustion of the stack: the compiler takes a frame's
// accesses to its own stack as unable to fault, so a stack overflow that
// strikes in such a frame ends the run with the termination report. With
// clang, a fault is covered in a frame without a clean-up or a handler of
// its own that makes calls; a function that makes no call counts as
// raising nothing, so the handlers of a frame that calls it are dropped and
// a fault in it ends the run with the report; and in a frame with a
// clean-up or a handler, only a fault inside a call it makes is covered.
// Without recursion_faults the same holds, except that the optimizer may
// drop the handlers around a call to plain recursion (a function that calls
// only itself, or functions that call only each other, each touching only
// its own frame): its stack overflow then ends the run with the termination
// report, optimized (-O1 and above) with either compiler. Link-time
// optimization redoes the nothrow discovery: keep it off for such code.
//
// Only a fault of an instruction becomes a failure: the kernel says which
// signals it raised for an instruction. The same signal sent by a process
// (kill, sigqueue, tgkill, raise) arrives at an arbitrary point, inside
// the allocator perhaps, where raising is not sound; it ends the run at
// once instead, as runtime/run.hpp says, and no handler sees it.
//
// A fault that strikes inside the C library (its allocator, its streams)
// leaves the library as the fault found it, locks held: the failure is
// raised all the same, but on a program with several threads whatever next
// takes those locks, the raise included, can wait for ever. Recovering from
// such a fault is not sound; it is meant for the program's own code.
#pragma once

#include "failures/failure.hpp"

namespace failures {

// Installs the run-time's handler for processor faults: sets up the
// calling thread's alternate signal stack, on which the handler runs (so
// that it can run when the fault is the exhaustion of the stack itself;
// a page below it that cannot be touched makes running past its end a
// fault),
// notes the extent of the main stack for the stack-overflow test, routes
// SIGFPE, SIGSEGV, SIGBUS and SIGILL to the handler, and unblocks them in
// the calling thread if they were blocked. The handler stays in force until
// the process ends. runtime::run calls it first, from the main thread;
// calling it again installs the same handler again.
//
// What each fault becomes is the table in faults_table.cpp; the fault text
// is the platform's name of the fault code, such as "FPE_INTDIV".
void install_fault_handler();

// prepare_this_thread, which a program calls on each thread of its own, is
// declared with the failure types ("failures/failure.hpp").

}  // namespace failures
