// Operations that fault on purpose, for the fault tests.
//
// Each is reached through a pointer held in a volatile variable, so the
// compiler can neither see that the call faults (and fold the fault away as
// undefined behaviour) nor conclude that the call raises nothing (and drop
// the handler around it). Their operands come from volatile variables for
// the same reason.
#pragma once

namespace faulting {

// Divides `dividend` by `divisor` and returns the quotient; with divisor 0,
// or the most negative number by -1, the processor traps.
extern int (*volatile divide)(int dividend, int divisor);

// Divides two reals. Traps only while the platform's floating-point traps
// are enabled (see enable_real_division_trap).
extern double (*volatile divide_real)(double dividend, double divisor);

// Makes the division of a real by zero trap from now on in this process.
void enable_real_division_trap();

// Reads the integer at `address`.
extern int (*volatile read_at)(const int* address);

// Writes 1 to the integer at `address`.
extern void (*volatile write_at)(int* address);

// A null pointer that the compiler cannot see is null.
extern int* volatile null_pointer;

// An address in the kernel's half of the address space, above every stack
// of the process: reading it faults.
extern int* const kernel_address;

// A page mapped for reading only: writing to it faults.
int* read_only_page();

// A page mapped from a file that is empty: reading it faults with a bus
// error, since no file data lies behind it.
int* page_past_end_of_file();

// Executes an instruction the processor does not define (ud2).
extern void (*volatile illegal_instruction)();

// Executes an instruction reserved to the operating system (hlt).
extern void (*volatile privileged_instruction)();

// Sends the process SIGILL with raise: a signal, but not a processor fault.
extern void (*volatile send_illegal_instruction_signal)();

// Calls itself without end, 512 bytes of frame a call, until the stack is
// exhausted. Never returns.
extern int (*volatile recurse)(int depth);

}  // namespace faulting
