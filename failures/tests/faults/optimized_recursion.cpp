#include "optimized_recursion.hpp"

#include "failures/failure.hpp"

namespace optimized {
namespace {

using storage_error = failures::failure_of<failures::STORAGE_ERROR>;

// Recursion without end is the point here.
#pragma GCC diagnostic ignored "-Winfinite-recursion"

// Seen by the optimizer, each touches only its own frame and calls only
// itself or the other: it cannot raise anything, and the handlers around
// the calls below could be dropped. Adding after the call keeps it from
// becoming a jump that reuses the frame.
int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

int pong(int depth);

int ping(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return pong(depth + 1) + frame[0];
}

int pong(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return ping(depth + 1) + frame[0];
}

}  // namespace

std::string self_recursion() {
    try {
        recurse(0);
    } catch (const storage_error& taken) {
        return std::string(taken.message());
    }
    return "no fault";
}

std::string mutual_recursion() {
    try {
        ping(0);
    } catch (const storage_error& taken) {
        return std::string(taken.message());
    }
    return "no fault";
}

}  // namespace optimized
