/*
 * Runs a program as a child process on generated input and returns its two output streams, how it
 * ended, its wall time and its peak memory. Input for a regular file is written in full before the
 * fork, while input for a pipe is written by a second thread as the child reads it. Meanwhile the
 * calling thread drains both outputs until they end, and only then reaps the child and joins the
 * writer.
 */
#include "measured_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "test_support/descriptors.hpp"

namespace measured_run {
namespace {

constexpr std::size_t chunk_size = 1 << 20;
constexpr std::size_t block_size = 1 << 16;

// Writes the pieces out in chunks of about a MiB. A piece is first repeated
// into a block of some 64 KiB, so that a long run of one byte costs a few
// copies of a block, not one append per byte.
void write_pieces(int descriptor, const std::vector<piece>& input) {
    std::string chunk;
    // The chunk is below chunk_size before each append, so with pieces of up to 64 KiB this
    // reserve covers the overshoot.
    chunk.reserve(chunk_size + block_size);
    for (const piece& part : input) {
        if (part.bytes.empty())
            continue;
        // A 3-byte piece gives 21845 copies, 65535 bytes in all. A piece longer than block_size
        // divides to 0 and is raised to one copy, without which the loop below would never
        // advance.
        const std::size_t per_block = std::max<std::size_t>(1, block_size / part.bytes.size());
        std::string block;
        for (std::size_t copy = 0; copy < per_block; ++copy)
            block += part.bytes;
        std::size_t left = part.times;
        while (left > 0) {
            // The last round takes only a prefix of the block: 50000 copies of 3 bytes go out as
            // 21845, 21845 and 6310.
            const std::size_t copies = std::min(left, per_block);
            chunk.append(block, 0, copies * part.bytes.size());
            left -= copies;
            if (chunk.size() >= chunk_size) {
                // The reader has gone: the rest has nowhere to go.
                if (!test_support::write_all(descriptor, chunk))
                    return;
                chunk.clear();
            }
        }
    }
    test_support::write_all(descriptor, chunk);
}

double seconds_since(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond difference may be negative and still adds up: from 1.9 s to 3.1 s is 2 - 0.8
    // = 1.2.
    return static_cast<double>(now.tv_sec - start.tv_sec) +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

void must(bool done, const char* what) {
    if (!done)
        throw std::runtime_error(what);
}

}  // namespace

std::size_t size_of(const std::vector<piece>& input) {
    std::size_t size = 0;
    for (const piece& part : input)
        size += part.bytes.size() * part.times;
    return size;
}

std::string head_of(const std::vector<piece>& input, std::size_t limit) {
    std::string head;
    for (const piece& part : input)
        for (std::size_t copy = 0; copy < part.times && head.size() < limit; ++copy)
            head += part.bytes;
    // Whole copies can overshoot: with a limit of 10, 4-byte copies stop at 12 and are cut back.
    if (head.size() > limit)
        head.resize(limit);
    return head;
}

result run(const std::string& program, const std::vector<piece>& input, input_kind as,
           int timeout_seconds) {
    result outcome;
    outcome.input_bytes = size_of(input);
    // A write to a pipe whose reader has gone must fail, not end this test.
    std::signal(SIGPIPE, SIG_IGN);

    int input_read = -1;
    // Stays -1 for a regular file, which later means that no feeder thread is started.
    int input_write = -1;
    if (as == input_kind::regular_file) {
        char path[] = "/tmp/hostile-input-XXXXXX";
        input_read = ::mkostemp(path, O_CLOEXEC);
        must(input_read >= 0, "cannot make the input file");
        ::unlink(path);
        write_pieces(input_read, input);
        // The child's descriptor shares this file offset, so without the rewind it would start at
        // end of file.
        must(::lseek(input_read, 0, SEEK_SET) == 0, "cannot rewind the input file");
    } else {
        int ends[2];
        // Close-on-exec matters here: a child keeping the write end of its own input would never
        // see that input end.
        must(::pipe2(ends, O_CLOEXEC) == 0, "cannot make the input pipe");
        input_read = ends[0];
        input_write = ends[1];
    }
    int out_pipe[2];
    int err_pipe[2];
    must(::pipe2(out_pipe, O_CLOEXEC) == 0 && ::pipe2(err_pipe, O_CLOEXEC) == 0,
         "cannot make the output pipes");

    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    must(child >= 0, "cannot fork");
    if (child == 0) {
        // dup2 clears close-on-exec on the copies it makes.
        ::dup2(input_read, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        // The program starts with the broken-pipe signal at its default,
        // as a shell starts it.
        std::signal(SIGPIPE, SIG_DFL);
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), arguments);
        ::_exit(127);
    }
    ::close(input_read);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    std::thread feeder;
    if (input_write >= 0) {
        // Feeding from the calling thread could deadlock, with the child blocked on a full output
        // pipe and this process on a full input pipe.
        feeder = std::thread([input_write, &input] {
            write_pieces(input_write, input);
            ::close(input_write);
        });
    }

    int readers[2] = {out_pipe[0], err_pipe[0]};
    std::string* into[2] = {&outcome.out, &outcome.err};
    while (readers[0] >= 0 || readers[1] >= 0) {
        pollfd watched[2];
        // Maps a poll entry back to its stream, since a closed stream gets no entry.
        int slots[2];
        int count = 0;
        for (int which = 0; which < 2; ++which) {
            if (readers[which] >= 0) {
                slots[count] = which;
                watched[count++] = {readers[which], POLLIN, 0};
            }
        }
        ::poll(watched, static_cast<nfds_t>(count), 100);
        for (int slot = 0; slot < count; ++slot) {
            if (watched[slot].revents == 0)
                continue;
            char buffer[65536];
            const int which = slots[slot];
            const ssize_t got = ::read(readers[which], buffer, sizeof buffer);
            if (got > 0) {
                into[which]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(readers[which]);
                readers[which] = -1;
            }
        }
        // Poll wakes at least every 100 ms, so the limit is checked even when the child prints
        // nothing.
        if (!outcome.timed_out && seconds_since(start) > timeout_seconds) {
            ::kill(child, SIGKILL);
            outcome.timed_out = true;
        }
    }

    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    outcome.seconds = seconds_since(start);
    outcome.peak_rss_kib = usage.ru_maxrss;
    // Joined after the child is reaped: a write still blocked on the input pipe fails once its
    // last reader is gone, which lets the feeder finish.
    if (feeder.joinable())
        feeder.join();
    if (WIFEXITED(status))
        outcome.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace measured_run
