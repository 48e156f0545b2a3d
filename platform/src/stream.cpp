#include "platform/stream.hpp"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const calls* installed = nullptr;

const calls* install(const calls* replacements) {
    const calls* previous = installed;
    installed = replacements;
    return previous;
}

stream standard_input() { return stdin; }
stream standard_output() { return stdout; }
stream standard_error() { return stderr; }

int fgetc_after_none(stream s) {
    // A read that found no byte ready on a non-blocking descriptor sets the
    // error indicator with EAGAIN; any other error, and the end of input,
    // are what the caller asks ferror about.
    while (ferror_unlocked(s) != 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
           fileno(s) >= 0) {
        clearerr_unlocked(s);
        pollfd wanted{fileno(s), POLLIN, 0};
        while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
        }
        const int code = getc_unlocked(s);
        if (code != EOF)
            return code;
    }
    return EOF;
}

int slow_fgetc(stream s) {
    return installed->fgetc != nullptr ? installed->fgetc(s) : getc_unlocked(s);
}

int slow_ungetc(int c, stream s) {
    return installed->ungetc != nullptr ? installed->ungetc(c, s) : std::ungetc(c, s);
}

int slow_fputc(int c, stream s) {
    return installed->fputc != nullptr ? installed->fputc(c, s) : putc_unlocked(c, s);
}

std::size_t slow_fwrite(const void* data, std::size_t size, std::size_t count, stream s) {
    return installed->fwrite != nullptr ? installed->fwrite(data, size, count, s)
                                        : fwrite_unlocked(data, size, count, s);
}

int slow_ferror(stream s) {
    return installed->ferror != nullptr ? installed->ferror(s) : ferror_unlocked(s);
}

bool write_all(stream s, const void* data, std::size_t size) {
    if (installed != nullptr && installed->write_all != nullptr)
        return installed->write_all(s, data, size);
    std::fflush(s);
    const int descriptor = fileno(s);
    if (descriptor < 0)
        return false;
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

long tell(stream s) {
    if (installed != nullptr && installed->tell != nullptr)
        return installed->tell(s);
    return std::ftell(s);
}

bool seek(stream s, long position) {
    if (installed != nullptr && installed->seek != nullptr)
        return installed->seek(s, position);
    return std::fseek(s, position, SEEK_SET) == 0;
}

int make_unbuffered(stream s) {
    if (installed != nullptr && installed->setvbuf != nullptr)
        return installed->setvbuf(s, nullptr, _IONBF, 0);
    return std::setvbuf(s, nullptr, _IONBF, 0);
}

bool is_regular_file(stream s) {
    // No stream (a failed fopen handed on) is no file at all.
    if (s == nullptr)
        return false;
    if (installed != nullptr && installed->is_regular_file != nullptr)
        return installed->is_regular_file(s);
    struct stat status {};
    const int descriptor = fileno(s);
    return descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void exit_at_once(int status) {
    if (installed != nullptr && installed->exit != nullptr)
        installed->exit(status);
    std::fflush(nullptr);
    std::_Exit(status);
}

void exit(int status) {
    if (installed != nullptr && installed->exit != nullptr)
        installed->exit(status);
    std::exit(status);
}

}  // namespace platform
