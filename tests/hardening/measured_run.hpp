// Running the program on a large input made on the fly, with the time and
// the peak memory of its run measured.
//
// The input is given as pieces, each some bytes repeated, and is written
// out in chunks as it is made: neither the test nor the program's parent
// ever holds it whole, so the child's peak memory is the program's own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace measured_run {

// `bytes` repeated `times` times.
struct piece {
    std::string bytes;
    std::size_t times = 1;
};

enum class input_kind { pipe, regular_file };

struct result {
    std::string out;
    std::string err;
    int exit_status = -1;   // -1 when ended by a signal
    int signal = 0;         // the signal that ended it, or 0
    bool timed_out = false; // killed at the time limit
    double seconds = 0;     // wall time from start to end
    long peak_rss_kib = 0;  // the child's peak resident memory
    std::size_t input_bytes = 0;
};

// The size of the input the pieces make.
std::size_t size_of(const std::vector<piece>& input);

// The first `limit` bytes of the input the pieces make, for messages.
std::string head_of(const std::vector<piece>& input, std::size_t limit);

// Runs `program` with the pieces as its standard input (a pipe fed while it
// runs, or an unlinked regular file written before it starts), captures its
// standard output and error, and kills it past `timeout_seconds`.
result run(const std::string& program, const std::vector<piece>& input, input_kind as,
           int timeout_seconds);

}  // namespace measured_run
