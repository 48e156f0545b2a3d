// The fault table: which failure each processor fault of this platform
// raises, and with which fault text.
//
// A fault is a signal and the code the kernel gives with it (si_code); the
// fault text is the code's own name. Every code that the kernel gives with
// SIGFPE is an arithmetic fault. Every code of SIGSEGV and SIGBUS is an
// access violation: PROGRAM_ERROR, unless the handler finds that it looks
// like a stack overflow. Every code of SIGILL is an illegal or privileged
// instruction. This processor reports two faults in a way worth knowing:
// the overflowing division of the most negative number by -1 traps like a
// division by zero (FPE_INTDIV), and a privileged instruction, such as hlt,
// traps as a general protection fault, which comes as SIGSEGV with
// SI_KERNEL and no address.
//
// A signal that a process sent (kill, raise: codes 0 and below) is not a
// fault of the processor and names no fault code, so it falls to the last
// row with every code this table does not list.
#include <csignal>
#include <cstdint>

#include "faults_table.hpp"

namespace failures {
namespace {

constexpr std::int64_t fault(int signal, int code) {
    return static_cast<std::int64_t>(signal) << 32 | static_cast<std::uint32_t>(code);
}

constexpr fault_failure arithmetic(const char* text) { return {&CONSTRAINT_ERROR, text, false}; }
constexpr fault_failure access(const char* text) { return {&PROGRAM_ERROR, text, true}; }
constexpr fault_failure instruction(const char* text) { return {&PROGRAM_ERROR, text, false}; }
constexpr fault_failure unhandled() { return {&PROGRAM_ERROR, "unhandled signal", false}; }

}  // namespace

fault_failure fault_table(int signal, int code) {
    switch (fault(signal, code)) {
    case fault(SIGFPE, FPE_INTDIV):      return arithmetic("FPE_INTDIV");
    case fault(SIGFPE, FPE_INTOVF):      return arithmetic("FPE_INTOVF");
    case fault(SIGFPE, FPE_FLTDIV):      return arithmetic("FPE_FLTDIV");
    case fault(SIGFPE, FPE_FLTOVF):      return arithmetic("FPE_FLTOVF");
    case fault(SIGFPE, FPE_FLTUND):      return arithmetic("FPE_FLTUND");
    case fault(SIGFPE, FPE_FLTRES):      return arithmetic("FPE_FLTRES");
    case fault(SIGFPE, FPE_FLTINV):      return arithmetic("FPE_FLTINV");
    case fault(SIGFPE, FPE_FLTSUB):      return arithmetic("FPE_FLTSUB");
    case fault(SIGFPE, FPE_FLTUNK):      return arithmetic("FPE_FLTUNK");
    case fault(SIGFPE, FPE_CONDTRAP):    return arithmetic("FPE_CONDTRAP");

    case fault(SIGSEGV, SEGV_MAPERR):    return access("SEGV_MAPERR");
    case fault(SIGSEGV, SEGV_ACCERR):    return access("SEGV_ACCERR");
    case fault(SIGSEGV, SEGV_BNDERR):    return access("SEGV_BNDERR");
    case fault(SIGSEGV, SEGV_PKUERR):    return access("SEGV_PKUERR");
    case fault(SIGSEGV, SI_KERNEL):      return access("SI_KERNEL");
    case fault(SIGBUS, BUS_ADRALN):      return access("BUS_ADRALN");
    case fault(SIGBUS, BUS_ADRERR):      return access("BUS_ADRERR");
    case fault(SIGBUS, BUS_OBJERR):      return access("BUS_OBJERR");
    case fault(SIGBUS, BUS_MCEERR_AR):   return access("BUS_MCEERR_AR");
    case fault(SIGBUS, BUS_MCEERR_AO):   return access("BUS_MCEERR_AO");

    case fault(SIGILL, ILL_ILLOPC):      return instruction("ILL_ILLOPC");
    case fault(SIGILL, ILL_ILLOPN):      return instruction("ILL_ILLOPN");
    case fault(SIGILL, ILL_ILLADR):      return instruction("ILL_ILLADR");
    case fault(SIGILL, ILL_ILLTRP):      return instruction("ILL_ILLTRP");
    case fault(SIGILL, ILL_PRVOPC):      return instruction("ILL_PRVOPC");
    case fault(SIGILL, ILL_PRVREG):      return instruction("ILL_PRVREG");
    case fault(SIGILL, ILL_COPROC):      return instruction("ILL_COPROC");
    case fault(SIGILL, ILL_BADSTK):      return instruction("ILL_BADSTK");
    case fault(SIGILL, ILL_BADIADDR):    return instruction("ILL_BADIADDR");

    default:                             return unhandled();
    }
}

}  // namespace failures
