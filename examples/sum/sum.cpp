// sum: reads integers from standard input until the end of the input and
// writes their sum on one line.
//
// Numbers are read as the use_seq_search program reads them: Integer
// (32-bit) literals with signs, underscores, based forms and exponents,
// separated by blanks and line marks ("16#FF#", "-1_000", "2#1#E3"). The sum
// is 64-bit, so it cannot overflow before more than 2^32 numbers have been
// added (ten times 2147483647 is 21474836470), and it is written with the
// 64-bit instance of integer_io.
//
// Bad input ends the run as in use_seq_search: a literal that is not an
// Integer raises DATA_ERROR, nothing handles it, and runtime::run writes
// the termination report to standard error and ends with exit status 1.
#include <cstdint>
#include <limits>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "runtime/run.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/integer_text_io.hpp"
#include "text_io/text_io.hpp"

namespace {

using long_integer_text_io = text_io::integer_io<std::int64_t>;

// Reads the next Integer of the input into `item`. Gives false at the end
// of the input: a read of width 0 first passes over blanks and line marks,
// and when the input ends there, before any character of a number, the
// read raises END_ERROR "a-textio:409". That is the only END_ERROR such a
// read raises, so taking the kind here takes exactly the end of the list.
// Every other failure of the read goes on to the caller.
bool get_next(std::int32_t& item) {
    try {
        integer_text_io::get(item);
        return true;
    } catch (const failures::failure_of<failures::END_ERROR>&) {
        return false;
    }
}

// `sum` + `item`; CONSTRAINT_ERROR "sum:NN overflow check failed" when
// the result leaves the 64-bit range (only after some 2^32 numbers).
std::int64_t add(std::int64_t sum, std::int32_t item) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    if (item > 0 ? sum > max - item : sum < min - item)
        failures::raise_constraint_error_msg("sum", __LINE__, "overflow check failed");
    return sum + item;
}

// Reads and adds until the end of the input, then writes the sum.
void sum_input() {
    std::int64_t sum = 0;
    std::int32_t item = 0;
    while (get_next(item))
        sum = add(sum, item);

    long_integer_text_io::put(sum, 0);
    text_io::new_line();
}

}  // namespace

int main(int argc, char** argv) { return runtime::run(argc, argv, sum_input); }
