/*
 * Puts given content behind a real stream, an unnamed temporary file or the read end of a pipe,
 * and builds a file record on it for a test. Failed setup aborts. The record and the checks made
 * afterwards share that one stream.
 */
#include "test_support/text_file.hpp"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "test_support/descriptors.hpp"

namespace test_support {
namespace {

// A test whose file cannot even be made has nothing to test: it stops
// there, saying why.
[[noreturn]] void cannot(const char* what) {
    std::perror(what);
    std::abort();
}

std::FILE* disk_file_holding(std::string_view content) {
    std::FILE* const stream = std::tmpfile();
    if (stream == nullptr)
        cannot("text_file: tmpfile");
    if (std::fwrite(content.data(), 1, content.size(), stream) != content.size() ||
        std::fflush(stream) != 0)
        cannot("text_file: writing the content");
    std::rewind(stream);
    return stream;
}

std::FILE* pipe_holding(std::string_view content) {
    int ends[2];
    if (::pipe(ends) != 0)
        cannot("text_file: pipe");
    // All is written before anything reads, so the content must fit in the pipe's buffer; closing
    // the write end then lets the reader meet end of input.
    if (!write_all(ends[1], content))
        cannot("text_file: writing the content into the pipe");
    ::close(ends[1]);
    std::FILE* const stream = ::fdopen(ends[0], "r");
    if (stream == nullptr)
        cannot("text_file: fdopen");
    return stream;
}

}  // namespace

text_file::text_file(std::string_view content, stream_kind kind)
    : stream_(kind == stream_kind::disk ? disk_file_holding(content) : pipe_holding(content)),
      record(stream_, text_io::file_mode::IN_FILE) {}

text_file::text_file(text_io::file_mode mode, std::string_view content)
    : stream_(disk_file_holding(content)), record(stream_, mode) {}

text_file::~text_file() {
    std::fclose(stream_);
}

std::string text_file::contents() {
    // Buffered output must reach the descriptor, which is read directly below.
    std::fflush(stream_);
    return contents_of(fileno(stream_));
}

// Reads the stream itself, so characters kept ahead in the record are not included.
std::string text_file::rest() {
    std::string left;
    for (int code = std::fgetc(stream_); code != EOF; code = std::fgetc(stream_))
        left.push_back(static_cast<char>(code));
    return left;
}

}  // namespace test_support
