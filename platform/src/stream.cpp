#include "platform/stream.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace runtime::platform {

const calls* installed = nullptr;

const calls* install(const calls* replacements) {
    const calls* previous = installed;
    installed = replacements;
    return previous;
}

stream standard_input() { return stdin; }
stream standard_output() { return stdout; }
stream standard_error() { return stderr; }

namespace {

// The call just made on `s` found its descriptor set non-blocking with no
// byte ready or no room yet: the error indicator is set with EAGAIN. Any
// other error, and the end of input, are what the caller asks ferror about.
bool is_refusal_for_now(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool refused_for_now(stream s) {
    return ferror_unlocked(s) != 0 && is_refusal_for_now(errno) && fileno(s) >= 0;
}

// Waits until `descriptor` is ready for `events`, or has hung up or failed
// (then the next call says how). False when the wait itself failed: the
// caller then reports the refusal as the error it is.
bool wait_until_ready(int descriptor, short events) {
    pollfd wanted{descriptor, events, 0};
    for (;;) {
        if (::poll(&wanted, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// The waits go on only where nothing written was lost: a stream with a
// buffer of its own (more than the one byte of an unbuffered stream) has
// dropped what the buffer held when the platform refused the write of it.
bool may_write_again(stream s) {
    return refused_for_now(s) && __fbufsize(s) <= 1 && wait_until_ready(fileno(s), POLLOUT);
}

}  // namespace

int fgetc_after_none(stream s) {
    while (refused_for_now(s) && wait_until_ready(fileno(s), POLLIN)) {
        clearerr_unlocked(s);
        const int code = getc_unlocked(s);
        if (code != EOF)
            return code;
    }
    return EOF;
}

int fputc_after_failure(int c, stream s) {
    // A refused character is not kept: an unbuffered stream drops it with
    // the write, so the same character goes again, once.
    while (may_write_again(s)) {
        clearerr_unlocked(s);
        const int code = putc_unlocked(c, s);
        if (code != EOF)
            return code;
    }
    return EOF;
}

std::size_t fwrite_after_short(const void* data, std::size_t size, std::size_t written,
                               stream s) {
    // On an unbuffered stream the count is what reached the descriptor,
    // so the rest starts right after it.
    const auto* bytes = static_cast<const char*>(data);
    while (written < size && may_write_again(s)) {
        clearerr_unlocked(s);
        written += fwrite_unlocked(bytes + written, 1, size - written, s);
    }
    return written;
}

int slow_fgetc(stream s) {
    return installed->fgetc != nullptr ? installed->fgetc(s) : getc_unlocked(s);
}

int slow_ungetc(int c, stream s) {
    return installed->ungetc != nullptr ? installed->ungetc(c, s) : std::ungetc(c, s);
}

// A replacement's result is final; the platform's own call, kept where no
// replacement is given, waits as the fast path does.
int slow_fputc(int c, stream s) {
    if (installed->fputc != nullptr)
        return installed->fputc(c, s);
    const int code = putc_unlocked(c, s);
    return code != EOF ? code : fputc_after_failure(c, s);
}

std::size_t slow_fwrite(const void* data, std::size_t size, std::size_t count, stream s) {
    if (installed->fwrite != nullptr)
        return installed->fwrite(data, size, count, s);
    const std::size_t bytes = size * count;
    const std::size_t written = fwrite_unlocked(data, 1, bytes, s);
    return written == bytes ? count : fwrite_after_short(data, bytes, written, s) / size;
}

int slow_ferror(stream s) {
    return installed->ferror != nullptr ? installed->ferror(s) : ferror_unlocked(s);
}

namespace {

// The whole block straight to the stream's descriptor, in one system write
// when the descriptor takes it at once; false if any of it is lost. Takes
// no lock, and calls only what a signal handler may call.
bool write_to_descriptor(stream s, const void* data, std::size_t size) {
    const int descriptor = fileno_unlocked(s);
    if (descriptor < 0)
        return false;
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // A non-blocking descriptor with no room yet took nothing of
            // this write: it is made again, whole, once there is room.
            if (is_refusal_for_now(errno) && wait_until_ready(descriptor, POLLOUT))
                continue;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool write_all(stream s, const void* data, std::size_t size) {
    if (installed != nullptr && installed->write_all != nullptr)
        return installed->write_all(s, data, size);
    std::fflush(s);
    return write_to_descriptor(s, data, size);
}

bool write_at_once(stream s, const void* data, std::size_t size) {
    if (installed != nullptr && installed->write_all != nullptr)
        return installed->write_all(s, data, size);
    return write_to_descriptor(s, data, size);
}

namespace {

// The C library's flag of a stream reading from its backup area.
constexpr int in_backup_area = 0x100;

}  // namespace

std::size_t buffered_input(stream s) {
    if (s == nullptr)
        return 0;
    // The C library's own record of its buffer: the bytes between the read
    // position and the end of what was read. A push-back that did not fit
    // in front of the read position went to a backup area, and the main
    // area waits behind it. A stream that is writing holds nothing to read.
    if (s->_IO_write_ptr > s->_IO_write_base)
        return 0;
    std::size_t held = static_cast<std::size_t>(s->_IO_read_end - s->_IO_read_ptr);
    if ((s->_flags & in_backup_area) != 0)
        held += static_cast<std::size_t>(s->_IO_save_end - s->_IO_save_base);
    return held;
}

bool buffered_input_all(stream s, unsigned char byte) {
    if (s == nullptr || s->_IO_write_ptr > s->_IO_write_base)
        return true;
    // In the order the reads take them: the backup area first, as
    // buffered_input counts them.
    const auto all_of = [byte](const char* from, const char* to) {
        for (; from < to; ++from)
            if (static_cast<unsigned char>(*from) != byte)
                return false;
        return true;
    };
    return all_of(s->_IO_read_ptr, s->_IO_read_end) &&
           ((s->_flags & in_backup_area) == 0 || all_of(s->_IO_save_base, s->_IO_save_end));
}

bool input_ready_now(stream s) {
    const int descriptor = s != nullptr ? fileno(s) : -1;
    if (descriptor < 0)
        return false;
    pollfd wanted{descriptor, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, 0);
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true;  // the read says what is wrong
    }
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

bool is_non_blocking(stream s) {
    if (s == nullptr)
        return false;
    const int descriptor = fileno(s);
    if (descriptor < 0)
        return false;
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

void exit_at_once(int status) {
    if (installed != nullptr && installed->exit != nullptr)
        installed->exit(status);
    // Standard output and error only, without their locks: a flush of every
    // stream would take each one's lock, and another thread may hold one
    // for ever (a read of standard input that waits for a line).
    fflush_unlocked(stdout);
    fflush_unlocked(stderr);
    std::_Exit(status);
}

void exit_immediately(int status) {
    if (installed != nullptr && installed->exit != nullptr)
        installed->exit(status);
    // The system call itself: a checker linked into the program (a leak
    // checker, say) may hook the C library's _exit to run its own checks
    // there, which take locks that the interrupted code may hold.
    ::syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

void exit(int status) {
    if (installed != nullptr && installed->exit != nullptr)
        installed->exit(status);
    std::exit(status);
}

}  // namespace runtime::platform

// ---------------------------------------------------------------------------
// Files opened by name.

namespace runtime::platform {
namespace {

int open_flags(access use, bool create) {
    int flags = 0;
    switch (use) {
    case access::read:
        // A file made to be read is made empty, as for writing: opened for
        // both, since emptying a file opened only for reading is left open.
        flags = create ? O_RDWR | O_TRUNC : O_RDONLY;
        break;
    case access::write:
        flags = O_WRONLY | O_TRUNC;
        break;
    case access::append:
        flags = O_WRONLY | O_APPEND;
        break;
    }
    return create ? flags | O_CREAT : flags;
}

const char* stdio_mode(access use) {
    switch (use) {
    case access::read:
        return "r";
    case access::write:
        return "w";
    case access::append:
        return "a";
    }
    return "r";
}

// A stream over `descriptor`, which it then owns; null with the errno
// value, the descriptor closed, when the stream cannot be made.
stream stream_over(int descriptor, access use, int& error) {
    stream opened = ::fdopen(descriptor, stdio_mode(use));
    if (opened == nullptr) {
        error = errno;
        ::close(descriptor);
    }
    return opened;
}

}  // namespace

stream open_file(const char* path, access use, bool create, int& error) {
    int descriptor;
    do {
        descriptor = ::open(path, open_flags(use, create), 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    // A directory opens for reading, and reads then fail: it is refused
    // here, as opening it for writing is.
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        error = EISDIR;
        return nullptr;
    }
    return stream_over(descriptor, use, error);
}

std::string temporary_directory() {
    const char* const directory = std::getenv("TMPDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

stream create_temporary(std::string_view directory, access use, std::string& path, int& error) {
    path.assign(directory);
    path += "/text_XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0) {
        error = errno;
        path.assign(directory);
        return nullptr;
    }
    stream opened = stream_over(descriptor, use, error);
    if (opened == nullptr)
        ::unlink(path.c_str());
    return opened;
}

int set_buffering(stream s, buffering kind) {
    const int platform_kind = kind == buffering::full ? _IOFBF
                              : kind == buffering::line ? _IOLBF
                                                        : _IONBF;
    const std::size_t size = kind == buffering::none ? 0 : BUFSIZ;
    if (installed != nullptr && installed->setvbuf != nullptr)
        return installed->setvbuf(s, nullptr, platform_kind, size);
    return std::setvbuf(s, nullptr, platform_kind, size);
}

namespace {

// A buffer that the platform wrote out inside a write (a full buffer, or a
// line mark on a line-buffered stream) and could not: the write itself
// reported all its bytes taken, and the loss shows only in the error
// indicator of a stream being written. Its errno is gone by now, hence the
// general input/output error.
int loss_seen_before(stream s) {
    return ferror_unlocked(s) != 0 && __fwriting(s) != 0 ? EIO : 0;
}

}  // namespace

int flush(stream s) {
    const int lost = loss_seen_before(s);
    if (std::fflush(s) != 0)
        return errno;
    // Told once: later writes that reach the file are no loss.
    if (lost != 0)
        clearerr_unlocked(s);
    return lost;
}

int close_stream(stream s) {
    // fclose releases the stream and its descriptor even when writing out
    // the buffer fails; the failure is still told, and so is a loss of an
    // earlier write out.
    const int lost = loss_seen_before(s);
    errno = 0;
    if (std::fclose(s) != 0)
        return errno != 0 ? errno : EIO;
    return lost;
}

int remove_file(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }

std::string full_name(const char* path) {
    char* const resolved = ::realpath(path, nullptr);
    if (resolved == nullptr)
        return {};
    std::string name(resolved);
    std::free(resolved);
    return name;
}

std::string_view error_words(int error) {
    // Fixed words, not strerror: strerror's buffer is shared between
    // threads, and its words depend on the locale.
    switch (error) {
    case ENOENT:
        return "no such file or directory";
    case EACCES:
        return "permission denied";
    case EPERM:
        return "operation not permitted";
    case EISDIR:
        return "it is a directory";
    case ENOTDIR:
        return "a part of the path is not a directory";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "too many symbolic links";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "the disk quota is used up";
    case EROFS:
        return "the file system is read-only";
    case ETXTBSY:
        return "the file is a running program";
    case EBUSY:
        return "the device is busy";
    case ENXIO:
    case ENODEV:
        return "no such device";
    case EIO:
        return "input/output error";
    case EFBIG:
        return "the file is too large";
    case EPIPE:
        return "the reader has gone";
    case ENOMEM:
        return "out of memory";
    case EINVAL:
        return "invalid argument";
    case EEXIST:
        return "the file exists";
    default:
        return "the system refused it";
    }
}

}  // namespace runtime::platform
