// The text file's record, Text_AFCB: the file record with the page, line
// and column of a line-oriented text file, and the handle that stands for
// one. Every layer of the text files reads it; the operations on it are
// in "text_io/text_io.hpp".
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/stream.hpp"
#include "text_io/file_control_block.hpp"
#include "text_io/file_type.hpp"

namespace text_io {

namespace characters {
struct kept_ahead;
}  // namespace characters

// Text_AFCB: a text file's record. Not copyable: the chain of open files
// and the handles point at the record itself.
class Text_AFCB final : public file_io::AFCB {
public:
    // A record of mode `usage` that is not open: every operation on it
    // raises STATUS_ERROR until `attach` opens it. Constant, so that the
    // static standard records need no code at start-up. `file_name` is the
    // name the record's failures give once it is open.
    constexpr explicit Text_AFCB(text_io::file_mode usage = text_io::file_mode::IN_FILE,
                                 std::string_view file_name = {})
        : AFCB(usage, file_name) {}
    // An open text file of mode `usage` over `opened`, at page 1, line 1,
    // column 1, with unbounded lines. Whether it is a disk file (which has
    // pages, and may grow after its end was met) is asked of the platform,
    // unless `regular_file` says it. A null stream (a failed fopen) gives a
    // record that is not open, on which every operation raises
    // STATUS_ERROR. The record is not chained: the stream stays the owner's
    // to close, and file_io::close ends its open last line (terminate_line)
    // and leaves it not open; chain_file lets the shut-down do that. A file
    // that is written, over a descriptor set non-blocking, makes its stream
    // unbuffered: a write refused for now then waits, and nothing is lost.
    Text_AFCB(runtime::platform::stream opened, text_io::file_mode usage);
    Text_AFCB(runtime::platform::stream opened, text_io::file_mode usage, bool regular_file);

    // Takes a record that is not open (never opened, or closed); opens it
    // over `opened` as the constructor above does: counters at 1, lines
    // unbounded, nothing read ahead. A record that is open: STATUS_ERROR
    // "attach to a file that is open", the record left as it was. A null
    // stream leaves the record not open.
    void attach(runtime::platform::stream opened);

    // Takes an open record; puts it where a file just opened stands: page,
    // line and column 1, lines and pages unbounded, nothing read ahead. The
    // stream is left as it is.
    void start_over();

    // The text layer's part of closing: the file stops being the current
    // file it was (input first, then output, then error), then its open last
    // line is ended (terminate_line, and what that raises).
    void afcb_close() override;

    count page = 1;
    count line = 1;
    count col = 1;
    // The line counted from the start of the file, across pages: every
    // line mark read or written moves it on, and so does a page mark that
    // ends a line (one right after a line mark ends the page alone). Never
    // below `line`, so a counter that can take one more line can give
    // `line` one more too.
    count line_in_file = 1;
    // How the file's lines end: on `crlf`, CR LF read is one line mark and
    // each line mark is written as CR LF (text_io::line_end). Set by the
    // opener; kept across start_over, as the form it comes from is.
    text_io::line_end line_ends = text_io::line_end::lf;
    // The longest line that output may write, 0 for unbounded: a longer
    // text is broken into lines of this length, and put of a number ends a
    // line that its image would not fit. Set by set_line_length.
    count line_length = 0;
    // The most lines a page of output may hold, 0 for unbounded: the line
    // mark that ends the last line of a page is followed by a page mark.
    // Set by set_page_length.
    count page_length = 0;
    // Standard error's: a write to it first writes out what standard output
    // holds, so that the two keep the order they were written in when they
    // reach one place (2>&1), as the termination report keeps it.
    bool writes_out_standard_output = false;
    // Set for standard output when it keeps written bytes in its buffer
    // (it is not a terminal): `first_unwritten` is the failure message of
    // the first operation whose bytes the buffer still holds, empty when it
    // holds none. A write-out that fails raises with it, as that operation
    // would have raised had its bytes gone out at once.
    bool tracks_unwritten = false;
    std::string_view first_unwritten;
    // The last byte an operation wrote, -1 before any: once the stream's
    // buffer holds nothing, the last byte that went out. The end of a run
    // by a signal ends an open last line by it.
    int last_written = -1;
    // True while write_out hands the buffer to the platform: the end of a
    // run by a signal that lands then takes the bytes as out already (a
    // write to a file is not interrupted part way), and does not write
    // them a second time.
    std::atomic<bool> writing_out{false};

private:
    // Characters read ahead of the stream, kept for the reads that follow:
    // `kept[0]` is read first, then the others in order, then the stream.
    // Looking ahead on any file reads into them and never sets the stream
    // back, so it costs no system call of its own; the end of the input is
    // never kept, so that it is asked of the stream again (a disk file may
    // have grown since). The deepest look-ahead of the line operations is
    // three characters; on a file whose lines end with CR LF, a carriage
    // return among them is only known to be an ordinary character once the
    // character after it is read, and that one is kept too: a fourth
    // place. The fifth takes one character pushed back in front of them.
    // Kept characters are as the reads give them: a CR LF is kept as the
    // one line feed it reads as. The character layer alone reads and
    // writes them, through characters::kept_ahead.
    friend struct characters::kept_ahead;
    static constexpr std::uint8_t kept_room = 5;
    std::uint8_t kept_count = 0;
    unsigned char kept[kept_room] = {};
};

}  // namespace text_io
