// What the files layer allocates for a file it opens by name, and the
// closing of such a file, which the chain's close hands it to.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/stream.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_afcb.hpp"

namespace text_io::file_io {

// A folder held open by its descriptor, so that a file in it is found
// again by its base name: after a change of the working directory, a
// rename of the folder, or in a folder whose full name is too long to be
// given to the system. Released as it ends. Move-only, as the descriptor
// has one owner.
class held_folder {
public:
    held_folder() noexcept = default;
    explicit held_folder(int descriptor) noexcept : descriptor_(descriptor) {}
    held_folder(held_folder&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    ~held_folder() { runtime::platform::close_folder(descriptor_); }

    int descriptor() const noexcept { return descriptor_; }

private:
    int descriptor_ = -1;
};

// One allocation per file: the record, and the characters of its name and
// form, which the record's views refer to. A file made over a stream of the
// caller's own has one too, with no name and no folder: the layer owns its
// record, the caller its stream.
struct file_storage {
    file_storage(runtime::platform::stream opened, file_mode mode, std::string full_name,
                 std::string_view given_form, bool temporary, held_folder where,
                 std::string base)
        : record(opened, mode), name(std::move(full_name)), form(given_form),
          is_temporary(temporary), folder(std::move(where)), base_name(std::move(base)) {
        record.name = name;
        record.form = form;
        record.storage = this;
    }
    file_storage(const file_storage&) = delete;
    file_storage& operator=(const file_storage&) = delete;

    text_io::Text_AFCB record;
    std::string name;  // the full name; for a temporary file, its path
    std::string form;  // as given
    bool is_temporary;
    // Where the file is found again, to be opened anew (reset) or removed
    // (delete_file, the close of a temporary file): the folder it was
    // opened in, and its name there. The file that was opened, whatever
    // the working directory has become since.
    held_folder folder;
    std::string base_name;
    // The stream's buffer when the file is fully buffered, freed only
    // after the stream is closed (the record's storage goes last).
    static constexpr std::size_t buffer_size = 65536;
    std::unique_ptr<char[]> buffer;
    // The stream is the caller's: closing writes it out and leaves it open,
    // and the file has no name to delete or open again.
    bool stream_is_callers = false;
    // The handle of the text_file that owns the file, if one does: set to
    // null as the record is freed, whoever closes it.
    text_io::file_type* owner_slot = nullptr;
};

// Takes an open file that the files layer allocated (its storage set),
// through a handle that it sets to null first, and the hold of the
// operation that closes it. Ends its open last line (afcb_close), then,
// whatever that raised, writes out and closes its stream (the hold let go
// first), deletes a temporary file, unchains and frees the record; the
// first failure goes on afterwards: what afcb_close raised, else
// DEVICE_ERROR `cannot close "name": why`, else USE_ERROR for a temporary
// file whose removal was refused. For the end of a run with other threads
// about (`keep`), the stream is written out but left open, and the record
// neither unchained nor freed, nor taken from its owner: another thread
// may be waiting for the stream's lock, or hold the handle.
void close_by_name(AFCB*& file, operation_hold& hold, bool keep);

}  // namespace text_io::file_io
