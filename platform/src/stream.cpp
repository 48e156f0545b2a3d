#include "platform/stream.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio_ext.h>
#include <sys/random.h>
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

// ---------------------------------------------------------------------------
// The first cause of a lost write. A write that fails sets the stream's
// error indicator, and its errno value is soon overwritten by the calls
// that follow; flush and close_stream tell the loss later, and name the
// cause kept here as it happened: "no space left on the device" rather
// than a general input/output error. Kept for the streams that the
// platform opened by name, from their opening to close_stream; a loss on
// another stream (a standard one, a caller's) is told as EIO.

struct watched_stream {
    stream watched;
    int first_loss;  // the errno value of a loss not told yet; 0 for none
    watched_stream* next;
};

constinit watched_stream* watched_streams = nullptr;
// Taken on opening and closing and on the failure paths only, never by a
// write that succeeds: files of several threads may fail at once.
constinit std::mutex watched_lock;

void watch_losses(stream s) {
    // Without the memory for it, a loss on the stream is told as EIO.
    auto* entry = new (std::nothrow) watched_stream{s, 0, nullptr};
    if (entry == nullptr)
        return;
    const std::lock_guard hold(watched_lock);
    entry->next = watched_streams;
    watched_streams = entry;
}

// Takes the errno value of a loss on `s` that happened just now; keeps it
// unless an earlier loss waits to be told. Gives the cause of the first
// loss not told yet, or `error` itself on a stream not watched.
int keep_first_loss(stream s, int error) {
    if (error == 0)
        error = EIO;
    const std::lock_guard hold(watched_lock);
    for (watched_stream* entry = watched_streams; entry != nullptr; entry = entry->next) {
        if (entry->watched == s) {
            if (entry->first_loss == 0)
                entry->first_loss = error;
            return entry->first_loss;
        }
    }
    return error;
}

// A loss on `s` has been told: the next one is a first again. With
// `closing`, `s` is not watched any more.
void forget_loss(stream s, bool closing) {
    const std::lock_guard hold(watched_lock);
    for (watched_stream** link = &watched_streams; *link != nullptr; link = &(*link)->next) {
        watched_stream* const entry = *link;
        if (entry->watched != s)
            continue;
        if (!closing) {
            entry->first_loss = 0;
            return;
        }
        *link = entry->next;
        delete entry;
        return;
    }
}

// The write just made on `s` failed, or lost what it wrote out on the way,
// when the error indicator is set; errno holds why.
void keep_cause_of_failed_write(stream s) {
    if (ferror_unlocked(s) != 0)
        static_cast<void>(keep_first_loss(s, errno));
}

}  // namespace

before_refill_call before_refill = nullptr;

void set_before_refill(before_refill_call call) { before_refill = call; }

int fgetc_refilling(stream s) {
    // A push-back used up leaves the main buffer behind it: no refill yet.
    if (before_refill != nullptr && buffered_input(s) == 0)
        before_refill(s);
    const int code = getc_unlocked(s);
    if (code != EOF)
        return code;
    return fgetc_after_none(s);
}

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
    keep_cause_of_failed_write(s);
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
    keep_cause_of_failed_write(s);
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
    return written == bytes && ferror_unlocked(s) == 0
               ? count
               : fwrite_after_short(data, bytes, written, s) / size;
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
    if (std::fflush(s) != 0)
        static_cast<void>(keep_first_loss(s, errno));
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

bool seek(stream s, long position) {
    if (installed != nullptr && installed->seek != nullptr)
        return installed->seek(s, position);
    return std::fseek(s, position, SEEK_SET) == 0;
}

void forget_end_of_input(stream s) {
    if (ferror_unlocked(s) == 0)
        clearerr_unlocked(s);
}

bool is_terminal(stream s) { return s != nullptr && ::isatty(fileno_unlocked(s)) == 1; }

bool is_buffered(stream s) {
    // The C library's own mark of a stream without a buffer.
    constexpr int unbuffered = 0x2;
    return s != nullptr && (s->_flags & unbuffered) == 0;
}

void give_static_buffer(stream s) {
    // Large enough that a filter writes in blocks of this size, no larger
    // than what a pipe takes at once.
    static char buffer[32768];
    if (s != nullptr && s->_IO_buf_base == nullptr)
        static_cast<void>(std::setvbuf(s, buffer, _IOFBF, sizeof buffer));
}

bool write_out_failed(stream s) { return s != nullptr && ferror_unlocked(s) != 0; }

void discard_output(stream s) {
    if (s == nullptr)
        return;
    __fpurge(s);
    // The failure of their write is told with them, once.
    clearerr_unlocked(s);
}

int last_pending_output(stream s) {
    if (pending_output(s) == 0)
        return -1;
    return static_cast<unsigned char>(s->_IO_write_ptr[-1]);
}

int write_out_at_once(stream s) {
    const int last = last_pending_output(s);
    if (last >= 0) {
        static_cast<void>(write_to_descriptor(s, s->_IO_write_base, pending_output(s)));
        // Written: nothing is left for a flush that may still come (a
        // checker's clean-up at the process's end, say) to write again.
        s->_IO_write_ptr = s->_IO_write_base;
    }
    return last;
}

void around_fork(void (*before)(), void (*in_parent)(), void (*in_child)()) {
    static_cast<void>(::pthread_atfork(before, in_parent, in_child));
}

// The thread sanitizer does not see C stdio's locks: it is told of each
// taking and release, so that what a stream's holders write is known to
// be ordered.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define USE_SEQ_SEARCH_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define USE_SEQ_SEARCH_THREAD_SANITIZER 1
#endif

#if defined(USE_SEQ_SEARCH_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define USE_SEQ_SEARCH_ACQUIRED(s) __tsan_acquire(s)
#define USE_SEQ_SEARCH_RELEASED(s) __tsan_release(s)
#else
#define USE_SEQ_SEARCH_ACQUIRED(s) static_cast<void>(s)
#define USE_SEQ_SEARCH_RELEASED(s) static_cast<void>(s)
#endif

void lock(stream s) noexcept {
    ::flockfile(s);
    USE_SEQ_SEARCH_ACQUIRED(s);
}

bool try_lock(stream s) noexcept {
    if (::ftrylockfile(s) != 0)
        return false;
    USE_SEQ_SEARCH_ACQUIRED(s);
    return true;
}

void unlock(stream s) noexcept {
    USE_SEQ_SEARCH_RELEASED(s);
    ::funlockfile(s);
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

// A stream over `descriptor`, which it then owns, its losses watched;
// null with the errno value, the descriptor closed, when the stream cannot
// be made.
stream stream_over(int descriptor, access use, int& error) {
    stream opened = ::fdopen(descriptor, stdio_mode(use));
    if (opened == nullptr) {
        error = errno;
        ::close(descriptor);
        return nullptr;
    }
    watch_losses(opened);
    return opened;
}

// The next of a run of 64-bit values that look random, from any start
// (splitmix64: each step adds a fixed odd constant and mixes the bits).
std::uint64_t next_draw(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15u;
    std::uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
    return mixed ^ (mixed >> 31);
}

// Where a run of temporary names starts: the system's random bytes, or,
// should they not be ready yet (early in the machine's start), the clock
// and the process id, which still differ between processes.
std::uint64_t first_draw() {
    std::uint64_t state = 0;
    if (::getrandom(&state, sizeof state, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof state))
        return state;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
           (static_cast<std::uint64_t>(::getpid()) << 16);
}

}  // namespace

int open_folder(const char* path, int& error) {
    // O_PATH: the folder is only a place to find files from, so it needs
    // no permission to be read, and it is never read.
    int folder;
    do {
        folder = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (folder < 0 && errno == EINTR);
    if (folder < 0)
        error = errno;
    return folder;
}

void close_folder(int folder) {
    if (folder >= 0)
        ::close(folder);
}

stream open_file(int folder, const char* base, access use, bool create, int& error) {
    int descriptor;
    do {
        descriptor = ::openat(folder, base, open_flags(use, create) | O_CLOEXEC, 0666);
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

stream create_temporary(int folder, access use, std::string& base, int& error) {
    // As mkstemp makes a file, made in the folder held rather than at a
    // path: a name taken already is drawn again, a bounded number of times.
    // Six of 62 letters and digits give some 57 billion names.
    constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int attempts = 100;
    std::uint64_t state = first_draw();
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < attempts; ++attempt) {
        std::uint64_t draw = next_draw(state);
        base = "text_";
        for (int letter = 0; letter < 6; ++letter) {
            base += letters[draw % letters.size()];
            draw /= letters.size();
        }
        descriptor = ::openat(folder, base.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST && errno != EINTR) {
            error = errno;
            base.clear();
            return nullptr;
        }
    }
    if (descriptor < 0) {
        error = EEXIST;
        base.clear();
        return nullptr;
    }
    stream opened = stream_over(descriptor, use, error);
    if (opened == nullptr)
        ::unlinkat(folder, base.c_str(), 0);
    return opened;
}

int set_buffering(stream s, buffering kind, char* buffer, std::size_t size) {
    const int platform_kind = kind == buffering::full ? _IOFBF
                              : kind == buffering::line ? _IOLBF
                                                        : _IONBF;
    if (kind == buffering::none || buffer == nullptr) {
        buffer = nullptr;
        size = kind == buffering::none ? 0 : BUFSIZ;
    }
    if (installed != nullptr && installed->setvbuf != nullptr)
        return installed->setvbuf(s, buffer, platform_kind, size);
    return std::setvbuf(s, buffer, platform_kind, size);
}

namespace {

// A loss waits to be told on a stream being written whose error indicator
// is set: a write that failed, a flush, or a write out of the buffer made
// inside a write that reported its bytes taken.
bool loss_waits(stream s) { return ferror_unlocked(s) != 0 && __fwriting(s) != 0; }

}  // namespace

int flush(stream s) {
    const bool lost = loss_waits(s);
    if (std::fflush(s) != 0)
        return keep_first_loss(s, errno);
    if (!lost)
        return 0;
    const int first = keep_first_loss(s, EIO);
    // Told once: later writes that reach the file are no loss.
    forget_loss(s, false);
    clearerr_unlocked(s);
    return first;
}

int close_stream(stream s) {
    // fclose releases the stream and its descriptor even when writing out
    // the buffer fails; the failure is still told, and an earlier loss
    // before it, as the first cause.
    const int lost = loss_waits(s) ? keep_first_loss(s, EIO) : 0;
    forget_loss(s, true);
    errno = 0;
    const int closed = std::fclose(s);
    if (lost != 0)
        return lost;
    if (closed != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

int remove_file(int folder, const char* base) {
    return ::unlinkat(folder, base, 0) == 0 ? 0 : errno;
}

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
