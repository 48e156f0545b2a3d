/*
 * Forks a child with its standard descriptors arranged, feeds it and gathers what it writes until
 * it ends. The input is prepared before the fork; then the child arranges its descriptors and runs
 * its body, while the parent closes the child's ends and enters one poll loop that serves input,
 * both outputs and the time limit together. That loop ends when both outputs reach their end, so
 * each process must close the pipe ends it does not use. A separate helper, called within such a
 * child, forks once more to put a slow reader behind a non-blocking pipe.
 */
#include "test_support/child_process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "test_support/descriptors.hpp"
#include "test_support/visible_bytes.hpp"

namespace test_support {
namespace {

// Prepares the input descriptor before the fork; -1 when closed.
int input_descriptor(const child_options& options, int& writer) {
    // Only the pipe case changes this; -1 tells the caller that there is nothing to feed after the
    // fork.
    writer = -1;
    switch (options.input_as) {
    case input_kind::closed:
        return -1;
    case input_kind::regular_file: {
        char path[] = "/tmp/child-input-XXXXXX";
        const int descriptor = ::mkstemp(path);
        ::unlink(path);
        // The file has lost its name already and lives as long as a descriptor to it. Writing
        // moves the position that the child will share, hence the seek back to the start.
        write_all(descriptor, options.input);
        ::lseek(descriptor, 0, SEEK_SET);
        return descriptor;
    }
    case input_kind::pipe:
    default: {
        int ends[2];
        if (::pipe(ends) != 0)
            std::abort();
        // The bytes are written in collect, once the child exists to read them: an input larger
        // than the pipe's buffer could not be written here.
        writer = ends[1];
        return ends[0];
    }
    }
}

// In the child: arranges descriptors 0, 1 and 2.
void arrange_child(const child_options& options, int input, int out_writer, int err_writer) {
    if (input >= 0) {
        ::dup2(input, 0);
        ::close(input);
    } else {
        ::close(0);
    }
    if (options.out_path == "closed") {
        ::close(1);
    } else if (!options.out_path.empty()) {
        // Opened without O_CREAT, so the path must exist. The output pipe then loses its last
        // writer below, and the parent reads an immediate end and captures nothing.
        const int descriptor = ::open(options.out_path.c_str(), O_WRONLY);
        ::dup2(descriptor, 1);
        ::close(descriptor);
    } else {
        ::dup2(out_writer, 1);
    }
    if (options.close_err)
        ::close(2);
    else
        ::dup2(err_writer, 2);
    ::close(out_writer);
    ::close(err_writer);
}

// In the parent: feeds the input, collects both outputs, waits.
child_result collect(pid_t child, const child_options& options, int input_writer, int out_reader,
                     int err_reader) {
    child_result result;
    std::string_view pending = options.input;
    // A blocking write could wait on a child that is itself waiting for its full output pipe to be
    // drained; neither would move again.
    if (input_writer >= 0)
        ::fcntl(input_writer, F_SETFL, O_NONBLOCK);
    if (input_writer >= 0 && pending.empty()) {
        ::close(input_writer);
        input_writer = -1;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    bool killed = false;
    while (out_reader >= 0 || err_reader >= 0) {
        pollfd watched[3];
        int count = 0;
        // Slots are indexes into `watched`, or -1 for a finished descriptor. With output ended,
        // error takes slot 0 and input slot 1.
        const int out_slot = out_reader >= 0 ? count : -1;
        if (out_reader >= 0)
            watched[count++] = {out_reader, POLLIN, 0};
        const int err_slot = err_reader >= 0 ? count : -1;
        if (err_reader >= 0)
            watched[count++] = {err_reader, POLLIN, 0};
        const int in_slot = input_writer >= 0 ? count : -1;
        if (input_writer >= 0)
            watched[count++] = {input_writer, POLLOUT, 0};
        ::poll(watched, static_cast<nfds_t>(count), 200);

        char buffer[65536];
        // Any event leads to a read, a hang-up included: the bytes left in the pipe come first,
        // then 0 marks the end.
        auto drain = [&](int slot, int& reader, std::string& into) {
            if (slot < 0 || watched[slot].revents == 0)
                return;
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            if (got > 0) {
                into.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(reader);
                reader = -1;
            }
        };
        const std::size_t out_before = result.out.size();
        drain(out_slot, out_reader, result.out);
        if (options.on_output && result.out.size() > out_before)
            options.on_output(child, result.out);
        drain(err_slot, err_reader, result.err);
        if (in_slot >= 0 && watched[in_slot].revents != 0) {
            const ssize_t written = ::write(input_writer, pending.data(), pending.size());
            if (written > 0)
                pending.remove_prefix(static_cast<std::size_t>(written));
            // A full pipe or an interruption is tried again next round. Another error, such as
            // EPIPE from a child that closed its input, drops the rest. Closing after the last
            // byte gives the child its end of input.
            if ((written < 0 && errno != EAGAIN && errno != EINTR) || pending.empty()) {
                ::close(input_writer);
                input_writer = -1;
            }
        }

        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The poll wakes at least every 200 ms, so a silent child is checked too. Whole seconds
        // are compared: a limit of 20 strikes when the difference reads 21. The loop then goes on
        // to take what the pipes still hold.
        if (!killed && now.tv_sec - start.tv_sec > options.timeout_seconds) {
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    if (input_writer >= 0)
        ::close(input_writer);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

template <class ChildBody>
child_result run(const child_options& options, ChildBody&& child_body) {
    // Unflushed stdio text would be copied by the fork and written twice, once by each process.
    std::fflush(nullptr);
    int input_writer = -1;
    const int input = input_descriptor(options, input_writer);
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0)
        std::abort();
    // A child writing to a closed pipe must see an error, not die.
    std::signal(SIGPIPE, SIG_IGN);
    // Ignoring SIGPIPE outlasts both fork and exec, and the parent needs it as well when it feeds
    // a child that has stopped reading.
    const pid_t child = ::fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        // While the child held this end, its own reads would never see the end of input.
        if (input_writer >= 0)
            ::close(input_writer);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        arrange_child(options, input, out_pipe[1], err_pipe[1]);
        // Comes back only when the body did not end the process, as when execv fails; the status
        // is then 127.
        child_body();
        ::_exit(127);
    }
    if (input >= 0)
        ::close(input);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    return collect(child, options, input_writer, out_pipe[0], err_pipe[0]);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const child_result& result) {
    out << "standard output \"" << visible(result.out) << "\", standard error \""
        << visible(result.err) << "\", ";
    if (result.signal != 0)
        return out << "ended by signal " << result.signal;
    return out << "exit status " << result.exit_status;
}

child_result run_in_child(const std::function<int()>& body, const child_options& options) {
    return run(options, [&] {
        // stdin may have been read ahead by the parent's stdio; start clean.
        std::clearerr(stdin);
        std::exit(body());
    });
}

child_result run_program(const std::string& path, const std::vector<std::string>& arguments,
                         const child_options& options) {
    // The pointers borrow from `path` and `arguments`, and the array is built before the fork, so
    // the child only has to call execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return run(options, [&] { ::execv(path.c_str(), argv.data()); });
}

int through_slow_non_blocking_pipe(int descriptor, bool full_at_start,
                                   const std::function<int()>& writer) {
    int ends[2];
    if (::pipe(ends) != 0 ||
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) != 0)
        return 126;
    // Filled a page at a time, then a byte at a time, until the pipe takes
    // nothing more.
    std::size_t filling = 0;
    if (full_at_start) {
        const char zeros[4096] = {};
        // Writes of a page are taken whole or refused, so single bytes then fill any room left.
        for (std::size_t piece : {sizeof zeros, std::size_t{1}}) {
            for (;;) {
                const ssize_t written = ::write(ends[1], zeros, piece);
                if (written > 0)
                    filling += static_cast<std::size_t>(written);
                else if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                else if (errno != EINTR)
                    return 126;
            }
        }
    }
    const pid_t writing = ::fork();
    if (writing < 0)
        return 126;
    if (writing == 0) {
        // A reader killed past its time limit takes its writer with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ends[0]);
        // The duplicate shares the open pipe end and with it the non-blocking mode; the reading
        // end stays blocking.
        if (::dup2(ends[1], descriptor) != descriptor)
            ::_exit(126);
        ::close(ends[1]);
        std::exit(writer());
    }
    ::close(ends[1]);
    ::usleep(200'000);
    char block[8192];
    for (;;) {
        const ssize_t got = ::read(ends[0], block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        std::string_view arrived(block, static_cast<std::size_t>(got));
        // The filling comes out first. With 65536 bytes of it and full reads of 8192, the first
        // eight blocks pass nothing on; a block where it ends loses just its front.
        const std::size_t filled = std::min(filling, arrived.size());
        arrived.remove_prefix(filled);
        filling -= filled;
        if (!write_all(descriptor, arrived))
            return 126;
        ::usleep(500);
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(writing, &status, 0) < 0) {
        if (errno != EINTR)
            return 126;
    }
    // A writer killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace test_support
