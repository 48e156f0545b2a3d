// The file record of the file-independent layer (file_io): AFCB, what
// every open file has, whatever its kind. The operations on it (the chain
// of open files, the checks, closing) are the files layer's, in
// "text_io/file_io.hpp".
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/stream.hpp"
#include "text_io/file_type.hpp"

namespace text_io::file_io {


// What the files layer allocated for a file it opened by name: the record,
// and its name and form. Defined by the files layer.
struct file_storage;

// AFCB, the file control block: the stream of an open file, its mode, and
// its links in the chain of open files. Only text files exist here; the
// text layer's part of closing is the one operation the kinds of file would
// differ in.
class AFCB {
public:
    AFCB(const AFCB&) = delete;
    AFCB& operator=(const AFCB&) = delete;

    // The text layer's part of closing, run by close before the file leaves
    // the chain of open files.
    virtual void afcb_close() = 0;

    runtime::platform::stream stream = nullptr;  // null: not open
    // The name the failures about the file give, and the form it was
    // opened with: "*stdin", "*stdout" and "*stderr" for the standard
    // files, the full name for a file opened by name, empty for a record
    // over a stream of the caller's own. The characters are the opener's to
    // keep for as long as the file is open.
    std::string_view name;
    std::string_view form;
    file_mode mode = file_mode::IN_FILE;
    bool is_regular_file = false;  // a disk file, which has pages and can be read ahead
    AFCB* next_open = nullptr;     // towards older files
    AFCB* prev_open = nullptr;     // towards the head
    // Set for a file that the files layer opened by name: closing it
    // closes its stream and frees the record. Null for the standard files
    // and for records over streams of the caller's own, which closing
    // leaves to their owners.
    file_storage* storage = nullptr;
    // How many text_io::file_lock objects hold the file (all on one
    // thread, the one that holds its lock). Closing, deleting and resetting
    // refuse a file that is held: its stream, and the lock with it, would
    // go while the holder still means to let it go.
    std::uint32_t locks_held = 0;

protected:
    constexpr AFCB(file_mode usage, std::string_view file_name) : name(file_name), mode(usage) {}
    AFCB(runtime::platform::stream opened, file_mode usage, bool regular_file)
        : stream(opened), mode(usage), is_regular_file(regular_file) {}
    // Records are static or owned by their creator, never deleted through
    // this base. A record that ends while chained leaves the chain first,
    // so that the shut-down never walks into a record that is gone (defined
    // with the chain, in the files layer).
    ~AFCB();
};

// True for a file that is open: a record with a stream. A null handle, a
// standard file before the start-up and a closed file are not open.
inline bool is_open(const AFCB* file) { return file != nullptr && file->stream != nullptr; }

}  // namespace text_io::file_io
