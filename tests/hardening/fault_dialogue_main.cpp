// The search dialogue, started as `main` starts it, with one platform call
// made to fail:
//
//   hardening_fault_dialogue <fgetc|ungetc|fputc|fwrite|write_all> <n>
//
// fails the n-th call of that kind (see faulty_platform.hpp) and runs the
// dialogue on the process's own standard streams. Its exit status, standard
// output and standard error are the program's under that fault.
#include <cstdio>
#include <cstdlib>

#include "dialogue_as_main.hpp"
#include "faulty_platform.hpp"

int main(int argument_count, char** arguments) {
    faulty_platform::call_kind kind{};
    char* end = nullptr;
    const long nth = argument_count == 3 ? std::strtol(arguments[2], &end, 10) : -1;
    if (argument_count != 3 || !faulty_platform::kind_named(arguments[1], kind) || *end != '\0' ||
        nth < 0) {
        std::fputs("usage: hardening_fault_dialogue <fgetc|ungetc|fputc|fwrite|write_all> <n>\n", stderr);
        return 2;
    }
    faulty_platform::install(kind, nth);
    return hardening::run_dialogue_as_main(argument_count, arguments, [] {});
}
