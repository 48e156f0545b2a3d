// Fixtures for the text file tests: text file records of the test's own
// over real streams, a recording and failing platform seam, and the text of
// a raised failure.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "failures/failure.hpp"
#include "platform/stream.hpp"
#include "text_io/text_io.hpp"

namespace text_file_fixtures {

// "<full name of the kind> : <message>" of the failure that `action`
// raised, or "no failure".
template <class Action>
std::string raised(Action&& action) {
    try {
        action();
    } catch (const failures::any_other_failure& taken) {
        return std::string(taken.name()) + " : " + std::string(taken.message());
    }
    return "no failure";
}

// The text that `raised` gives for `kind` and `message`.
inline std::string failure_text(const failures::exception_data& kind, std::string_view message) {
    return std::string(kind.full_name) + " : " + std::string(message);
}

// A text file record over a fresh temporary file, which starts holding
// `input`, read from its start.
class scratch_file {
public:
    explicit scratch_file(file_io::file_mode mode, std::string_view input = {})
        : stream_(holding(input)), record(stream_, mode) {}
    ~scratch_file() { std::fclose(stream_); }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;

    // Everything in the file now, the stream's position left alone.
    std::string contents() {
        std::fflush(stream_);
        std::string all;
        char buffer[4096];
        off_t offset = 0;
        for (;;) {
            const ssize_t got = ::pread(fileno(stream_), buffer, sizeof buffer, offset);
            if (got <= 0)
                return all;
            all.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
    }

    text_io::file_type handle() { return &record; }

private:
    static std::FILE* holding(std::string_view input) {
        std::FILE* const stream = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), stream);
        std::fflush(stream);
        std::rewind(stream);
        return stream;
    }

    std::FILE* stream_;

public:
    text_io::Text_AFCB record;
};

// Replacement platform calls for one test: block writes and character
// writes are recorded and passed on, and chosen calls fail.
class recording_seam {
public:
    recording_seam() : previous_(platform::install(&calls_)) { state() = {}; }
    ~recording_seam() { platform::install(previous_); }
    recording_seam(const recording_seam&) = delete;
    recording_seam& operator=(const recording_seam&) = delete;

    struct log {
        std::vector<std::size_t> block_writes;          // size of each block
        std::vector<platform::stream> character_writes;  // stream of each fputc
        int fail_fwrite_from = 0;    // block writes from this one (1-based) fail
        bool fail_fputc = false;
        bool fail_ungetc = false;
        bool fgetc_gives_end = false;  // fgetc gives -1 without reading
        int ferror_result = -1;        // -1: the real ferror
    };

    static log& state() {
        static log the_log;
        return the_log;
    }

private:
    static std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              platform::stream s) {
        state().block_writes.push_back(size * count);
        const int number = static_cast<int>(state().block_writes.size());
        if (state().fail_fwrite_from != 0 && number >= state().fail_fwrite_from)
            return 0;
        return fwrite_unlocked(data, size, count, s);
    }
    static int fputc(int c, platform::stream s) {
        state().character_writes.push_back(s);
        return state().fail_fputc ? -1 : putc_unlocked(c, s);
    }
    static int ungetc(int c, platform::stream s) {
        return state().fail_ungetc ? -1 : std::ungetc(c, s);
    }
    static int fgetc(platform::stream s) {
        return state().fgetc_gives_end ? -1 : getc_unlocked(s);
    }
    static int ferror(platform::stream s) {
        return state().ferror_result >= 0 ? state().ferror_result : ferror_unlocked(s);
    }

    platform::calls calls_{&fgetc, &ungetc, &fputc, &fwrite, &ferror, nullptr, nullptr, nullptr};
    const platform::calls* previous_;
};

// Makes `file` the current output (or input) file for one test.
class current_file_guard {
public:
    current_file_guard(text_io::file_type& current, text_io::file_type file)
        : current_(current), previous_(current) {
        current_ = file;
    }
    ~current_file_guard() { current_ = previous_; }
    current_file_guard(const current_file_guard&) = delete;
    current_file_guard& operator=(const current_file_guard&) = delete;

private:
    text_io::file_type& current_;
    text_io::file_type previous_;
};

}  // namespace text_file_fixtures
