// Files of one's own, opened by name: create, open, close, delete_file,
// reset, flush and the queries. Opening a file is no hot path: the names
// and messages here may use the heap.
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "file_storage.hpp"
#include "messages.hpp"
#include "platform/stream.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

using text_io::file_mode;
using file_io::file_storage;
using file_io::held_folder;

std::string_view name_of(const file_io::AFCB* file) {
    return file == nullptr ? std::string_view() : file->name;
}

[[noreturn]] void raise_with_reason(failures::exception_data& kind, std::string_view what,
                                    std::string_view name, int error) {
    std::string why(messages::reason_follows);
    why += runtime::platform::error_words(error);
    messages::raise_about_file(kind, what, name, why);
}

// STATUS_ERROR `what "name": it is not open` unless the file is open.
void check_open(file_type file, std::string_view what) {
    if (!file_io::is_open(file)) [[unlikely]]
        messages::raise_about_file(failures::STATUS_ERROR, what, name_of(file),
                                   messages::is_not_open);
}

runtime::platform::access access_for(file_mode mode) {
    switch (mode) {
    case file_mode::OUT_FILE:
        return runtime::platform::access::write;
    case file_mode::APPEND_FILE:
        return runtime::platform::access::append;
    default:
        return runtime::platform::access::read;
    }
}

// What a form asks for: the stream's buffering and how the lines end.
struct form_settings {
    runtime::platform::buffering buffering = runtime::platform::buffering::full;
    text_io::line_end line_ends = text_io::line_end::lf;
};

// Takes one setting of a form; sets what it asks for in `settings`, or
// gives false for a setting that is not understood.
bool take_setting(std::string_view setting, form_settings& settings) {
    if (setting == "buffering=full")
        settings.buffering = runtime::platform::buffering::full;
    else if (setting == "buffering=line")
        settings.buffering = runtime::platform::buffering::line;
    else if (setting == "buffering=none")
        settings.buffering = runtime::platform::buffering::none;
    else if (setting == "line_end=lf")
        settings.line_ends = text_io::line_end::lf;
    else if (setting == "line_end=crlf")
        settings.line_ends = text_io::line_end::crlf;
    else
        return false;
    return true;
}

// What `form` asks for: its settings, separated by commas, each of them
// at most once ("buffering=line,line_end=crlf"); the empty form asks for
// the defaults. False for a form that is not understood: an unknown or
// empty setting, or one said twice.
bool settings_of(std::string_view form, form_settings& settings) {
    settings = form_settings{};
    if (form.empty())
        return true;
    bool buffering_said = false;
    bool line_end_said = false;
    for (;;) {
        const std::size_t comma = form.find(',');
        const std::string_view setting = form.substr(0, comma);
        bool& said = setting.starts_with("buffering=") ? buffering_said : line_end_said;
        if (said || !take_setting(setting, settings))
            return false;
        said = true;
        if (comma == std::string_view::npos)
            return true;
        form.remove_prefix(comma + 1);
    }
}

// What create and open refuse before they touch the file system: an open
// handle, a mode a text file is not opened in, a form not understood.
// Gives what the form asks for.
form_settings check_opening(file_type file, file_mode mode, std::string_view name,
                            std::string_view form, std::string_view what) {
    // Opening over an open record would lose its stream and what it holds.
    if (file_io::is_open(file))
        messages::raise_about_file(failures::STATUS_ERROR, "", file->name,
                                   messages::is_open_already);
    if (mode == file_mode::INOUT_FILE)
        messages::raise_about_file(failures::USE_ERROR, what, name, messages::read_and_write);
    form_settings kind;
    if (!settings_of(form, kind)) {
        std::string why(messages::form_refused_start);
        why += form;
        why += messages::form_refused_end;
        failures::what_and_where place;
        place.reason = messages::form_refused_reason;
        messages::raise_about_file(failures::USE_ERROR, what, name, why, place);
    }
    return kind;
}

// The C call would stop at a NUL inside the name, and open another file.
void check_no_nul(std::string_view name, std::string_view what) {
    const std::size_t nul = name.find('\0');
    if (nul != std::string_view::npos)
        messages::raise_about_file(failures::NAME_ERROR, what, name.substr(0, nul),
                                   messages::name_holds_nul);
}

// Closes a stream that could not be handed to a record.
struct stream_guard {
    runtime::platform::stream held;
    ~stream_guard() {
        if (held != nullptr)
            static_cast<void>(runtime::platform::close_stream(held));
    }
};

// Gives the stream that `guard` holds a fresh record, chained, and sets
// `file` to it; the record keeps the folder the file was opened in and its
// name there.
void take_opened(file_type& file, stream_guard& guard, file_mode mode,
                 const form_settings& settings, std::string full_name, std::string_view form,
                 bool temporary, held_folder folder, std::string base_name) {
    const runtime::platform::stream opened = guard.held;
    // Before the first read or write, as the platform requires. A refused
    // setting leaves the platform's own buffering, which loses nothing. A
    // fully buffered file reads and writes in blocks of 64 KiB, so that a
    // filter over a large file makes few system calls.
    const runtime::platform::buffering kind = settings.buffering;
    std::unique_ptr<char[]> buffer;
    if (kind == runtime::platform::buffering::full)
        buffer.reset(new char[file_storage::buffer_size]);
    static_cast<void>(runtime::platform::set_buffering(opened, kind, buffer.get(),
                                                       file_storage::buffer_size));
    auto* storage = new file_storage(opened, mode, std::move(full_name), form, temporary,
                                     std::move(folder), std::move(base_name));
    storage->buffer = std::move(buffer);
    storage->record.line_ends = settings.line_ends;
    guard.held = nullptr;
    file_io::chain_file(&storage->record);
    file = &storage->record;
}

std::string full_name_or(const std::string& path) {
    std::string full = runtime::platform::full_name(path.c_str());
    return full.empty() ? path : full;
}

// A path cut before its last component: the folder it names ("." when
// there is none) and the name in that folder. Slashes that end the path
// stay with the name, so that "notes.txt/" is still refused as a file that
// is no folder; the root is its own ".".
//   "/srv/data/notes.txt" -> "/srv/data", "notes.txt"
//   "notes.txt"           -> ".",         "notes.txt"
//   "/notes.txt"          -> "/",         "notes.txt"
//   "logs/"               -> ".",         "logs/"
struct place_of_file {
    std::string folder;
    std::string base_name;
};

place_of_file cut_at_last_slash(std::string_view path) {
    const std::size_t last_letter = path.find_last_not_of('/');
    if (last_letter == std::string_view::npos)
        return {"/", "."};
    const std::size_t slash = path.rfind('/', last_letter);
    if (slash == std::string_view::npos)
        return {".", std::string(path)};
    return {slash == 0 ? std::string("/") : std::string(path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}

// Opens the file `name` for create (`create` true) and open, and sets
// `file` to it: NAME_ERROR `what "name": why` when the file cannot be
// opened, or its folder cannot be held open beside it (then no file is
// opened, rather than one that reset or delete_file could not find again).
// The folder held is that of the full name where there is one, so that
// delete_file removes the file that a link led to, as it always has, and
// that of the name given otherwise: a file still to be made, or one whose
// full name is too long for the system.
void open_by_name(file_type& file, file_mode mode, const form_settings& kind,
                  std::string_view name, std::string_view form, std::string_view what,
                  bool create) {
    check_no_nul(name, what);
    const std::string path(name);
    std::string full = runtime::platform::full_name(path.c_str());
    place_of_file place = cut_at_last_slash(full.empty() ? path : full);
    int error = 0;
    held_folder folder(runtime::platform::open_folder(place.folder.c_str(), error));
    if (folder.descriptor() < 0)
        raise_with_reason(failures::NAME_ERROR, what, name, error);
    runtime::platform::stream opened = runtime::platform::open_file(
        folder.descriptor(), place.base_name.c_str(), access_for(mode), create, error);
    if (opened == nullptr)
        raise_with_reason(failures::NAME_ERROR, what, name, error);
    stream_guard guard{opened};
    if (full.empty())
        full = full_name_or(path);
    take_opened(file, guard, mode, kind, std::move(full), form, false, std::move(folder),
                std::move(place.base_name));
}

}  // namespace

void create(file_type& file, file_mode mode, std::string_view name, std::string_view form) {
    const form_settings kind = check_opening(file, mode, name, form, messages::cannot_create);
    if (!name.empty()) {
        open_by_name(file, mode, kind, name, form, messages::cannot_create, true);
        return;
    }
    const std::string directory = runtime::platform::temporary_directory();
    int error = 0;
    held_folder folder(runtime::platform::open_folder(directory.c_str(), error));
    if (folder.descriptor() < 0)
        raise_with_reason(failures::NAME_ERROR, messages::cannot_create_temporary, directory,
                          error);
    std::string base_name;
    runtime::platform::stream opened = runtime::platform::create_temporary(
        folder.descriptor(), access_for(mode), base_name, error);
    if (opened == nullptr)
        raise_with_reason(failures::NAME_ERROR, messages::cannot_create_temporary, directory,
                          error);
    stream_guard guard{opened};
    std::string full = full_name_or(directory + "/" + base_name);
    take_opened(file, guard, mode, kind, std::move(full), form, true, std::move(folder),
                std::move(base_name));
}

void open(file_type& file, file_mode mode, std::string_view name, std::string_view form) {
    const form_settings kind = check_opening(file, mode, name, form, messages::cannot_open);
    if (name.empty())
        messages::raise_about_file(failures::NAME_ERROR, messages::cannot_open, name,
                                   messages::empty_name);
    open_by_name(file, mode, kind, name, form, messages::cannot_open, false);
}

void open(file_type& file, file_mode mode, std::FILE* stream) {
    static_cast<void>(check_opening(file, mode, "", "", messages::cannot_open));
    if (stream == nullptr)
        messages::raise_about_file(failures::USE_ERROR, messages::cannot_open, "",
                                   messages::no_stream);
    auto* storage = new file_storage(stream, mode, std::string(), "", false, held_folder(),
                                     std::string());
    storage->stream_is_callers = true;
    file_io::chain_file(&storage->record);
    file = &storage->record;
}

void close(file_type& file) {
    check_open(file, messages::cannot_close);
    file_io::AFCB* handle = file;
    // A file opened by name is freed whatever its close raises: no handle
    // may go on referring to it.
    if (file->storage != nullptr)
        file = nullptr;
    file_io::close(handle);
    file = nullptr;
}

void delete_file(file_type& file) {
    // Held while it is looked at; the close holds it again on its own.
    file_io::operation_hold hold(file);
    check_open(file, messages::cannot_delete);
    if (file->storage == nullptr || file->storage->stream_is_callers)
        messages::raise_about_file(failures::USE_ERROR, messages::cannot_delete, file->name,
                                   messages::not_by_name);
    if (file->locks_held != 0)
        file_io::refuse_held(file, messages::cannot_delete);
    file_storage* const storage = file->storage;
    if (storage->is_temporary) {
        hold.release();
        close(file);  // which removes it
        return;
    }
    // Taken before the close frees the record: the file is removed from the
    // folder it was opened in, by its name there.
    const std::string name = storage->name;
    const held_folder folder(std::move(storage->folder));
    const std::string base_name = storage->base_name;
    hold.release();
    close(file);
    const int error = runtime::platform::remove_file(folder.descriptor(), base_name.c_str());
    if (error != 0)
        raise_with_reason(failures::USE_ERROR, messages::cannot_delete, name, error);
}

namespace {

// Writes out what an output file's stream holds; DEVICE_ERROR `what
// "name": why` when that fails.
void write_out(file_type file, std::string_view what) {
    if (file->mode == file_mode::IN_FILE)
        return;
    // Standard output off a terminal is written out by its own road, which
    // tells the end of a run by a signal what went out (no byte twice).
    const int error = file->tracks_unwritten ? text_io::write_out_held(*file)
                                             : runtime::platform::flush(file->stream);
    if (error != 0)
        raise_with_reason(failures::DEVICE_ERROR, what, file->name, error);
}

// A standard file or a record over a caller's stream: its stream is not the
// layer's to reopen or to empty.
void reset_in_place(file_type file) {
    if (file->mode == file_mode::IN_FILE) {
        if (!file->is_regular_file || !runtime::platform::seek(file->stream, 0))
            messages::raise_about_file(failures::USE_ERROR, messages::cannot_reset, file->name,
                                       messages::cannot_go_back);
    } else {
        terminate_line(file);
        write_out(file, messages::cannot_reset);
    }
    file->start_over();
}

}  // namespace

void reset(file_type file) {
    check_open(file, messages::cannot_reset);
    reset(file, file->mode);
}

void reset(file_type file, file_mode mode) {
    file_io::operation_hold hold(file);
    check_open(file, messages::cannot_reset);
    if (file->locks_held != 0)
        file_io::refuse_held(file, messages::cannot_reset);
    if (mode == file_mode::INOUT_FILE)
        messages::raise_about_file(failures::USE_ERROR, messages::cannot_reset, file->name,
                                   messages::read_and_write);
    // The current files keep the direction that get and put without a file
    // argument rely on.
    if (file == current_in && mode != file_mode::IN_FILE)
        messages::raise_about_file(failures::MODE_ERROR, messages::cannot_reset, file->name,
                                   messages::for_writing_current_input);
    if (mode == file_mode::IN_FILE && file == current_out)
        messages::raise_about_file(failures::MODE_ERROR, messages::cannot_reset, file->name,
                                   messages::for_reading_current_output);
    if (mode == file_mode::IN_FILE && file == current_err)
        messages::raise_about_file(failures::MODE_ERROR, messages::cannot_reset, file->name,
                                   messages::for_reading_current_error);
    file_storage* const storage = file->storage;
    if (storage == nullptr || storage->stream_is_callers) {
        if (mode != file->mode)
            messages::raise_about_file(failures::USE_ERROR, messages::cannot_reset, file->name,
                                       messages::not_by_name_other_mode);
        reset_in_place(file);
        return;
    }
    // Input that is no disk file (a FIFO, a device) opened again by its
    // name would not start over: it would drop what was not read yet.
    if (mode == file_mode::IN_FILE && !file->is_regular_file)
        messages::raise_about_file(failures::USE_ERROR, messages::cannot_reset, file->name,
                                   messages::cannot_go_back);
    terminate_line(file);
    write_out(file, messages::cannot_reset);
    // The new stream is opened before the old one is closed, so that a file
    // that cannot be opened again stays open as it was. Output is made as
    // create makes it (emptied for OUT_FILE); input is never made. It is
    // the file that was opened, found in its folder by its name there.
    int error = 0;
    runtime::platform::stream opened = runtime::platform::open_file(
        storage->folder.descriptor(), storage->base_name.c_str(), access_for(mode),
        mode != file_mode::IN_FILE, error);
    if (opened == nullptr)
        raise_with_reason(failures::NAME_ERROR, messages::cannot_reopen, file->name, error);
    form_settings kind;
    static_cast<void>(settings_of(storage->form, kind));
    static_cast<void>(runtime::platform::set_buffering(opened, kind.buffering));
    // The lock goes with the old stream.
    hold.release();
    const int close_error = runtime::platform::close_stream(file->stream);
    file->stream = nullptr;
    file->mode = mode;
    file->attach(opened);
    // Everything was written out above: a failure here is of the old
    // descriptor alone, told once the file is open again.
    if (close_error != 0)
        raise_with_reason(failures::DEVICE_ERROR, messages::cannot_reset, file->name,
                          close_error);
}

bool is_open(file_type file) {
    // Another thread may be closing it.
    return file != nullptr && file_io::acquire_stream(file) != nullptr;
}

file_mode mode(file_type file) {
    const file_io::operation_hold hold(file);
    check_open(file, messages::cannot_ask_mode);
    return file->mode;
}

std::string_view name(file_type file) {
    const file_io::operation_hold hold(file);
    check_open(file, messages::cannot_ask_name);
    return file->name;
}

std::string_view form(file_type file) {
    const file_io::operation_hold hold(file);
    check_open(file, messages::cannot_ask_form);
    return file->form;
}

void flush(file_type file) {
    const file_io::operation_hold hold(file);
    check_open(file, messages::cannot_flush);
    if (file->mode == file_mode::IN_FILE)
        messages::raise_about_file(failures::MODE_ERROR, messages::cannot_flush, file->name,
                                   messages::is_an_input_file);
    write_out(file, messages::cannot_flush);
}

text_file& text_file::operator=(text_file&& other) noexcept {
    if (this != &other) {
        close_dropping_failure();
        file_ = std::exchange(other.file_, nullptr);
        watch(file_, &file_);
    }
    return *this;
}

void text_file::watch(file_type file, file_type* slot) noexcept {
    if (file != nullptr && file->storage != nullptr)
        file->storage->owner_slot = slot;
}

void text_file::close_dropping_failure() noexcept {
    if (file_ == nullptr)
        return;
    try {
        text_io::close(file_);
    } catch (const failures::failure&) {
        // As a stream's destructor does: close() is the call that reports.
    }
    file_ = nullptr;
}

}  // namespace text_io

namespace text_io::file_io {
namespace {

// The end of a close that must happen on every path: the stream closed,
// a temporary file removed. Runs once, from finish() or, when the
// text layer's part of closing raised, from the destructor.
class release_on_every_path {
public:
    release_on_every_path(file_storage& storage, operation_hold& hold, bool keep)
        : storage_(storage), hold_(hold), keep_(keep) {}
    release_on_every_path(const release_on_every_path&) = delete;
    release_on_every_path& operator=(const release_on_every_path&) = delete;
    ~release_on_every_path() {
        if (!done_)
            static_cast<void>(finish());
    }

    struct errors {
        int close = 0;
        int remove = 0;
    };

    errors finish() noexcept {
        done_ = true;
        errors seen;
        const runtime::platform::stream closed = storage_.record.stream;
        // Closed for every other thread first, while it is held: one that
        // held it next finds it closed, not a stream on its way out.
        release_stream(&storage_.record, nullptr);
        if (storage_.stream_is_callers || keep_) {
            seen.close = runtime::platform::flush(closed);
        } else {
            // The lock goes with the stream.
            hold_.release();
            seen.close = runtime::platform::close_stream(closed);
        }
        if (storage_.is_temporary) {
            seen.remove = runtime::platform::remove_file(storage_.folder.descriptor(),
                                                         storage_.base_name.c_str());
            // Removed by someone else already: the file is gone, as wanted.
            if (seen.remove == ENOENT)
                seen.remove = 0;
        }
        return seen;
    }

private:
    file_storage& storage_;
    operation_hold& hold_;
    bool keep_;
    bool done_ = false;
};

}  // namespace

void close_by_name(AFCB*& file, operation_hold& hold, bool keep) {
    file_storage* const storage = file->storage;
    file = nullptr;
    // An owner that did not close the file itself holds it no more. A
    // record kept to the end of the process stays its owner's, closed:
    // the owner may be another thread's, and use it still.
    if (storage->owner_slot != nullptr && !keep)
        *storage->owner_slot = nullptr;
    // Declared first, freed last: the record leaves the chain as it is
    // freed, after the failure's message has been made from its name. A
    // record kept to the end of the process stays in the chain.
    std::unique_ptr<file_storage> owned(storage);
    struct kept_to_the_end {
        std::unique_ptr<file_storage>& owned;
        bool keep;
        ~kept_to_the_end() {
            if (keep)
                static_cast<void>(owned.release());
        }
    } const kept{owned, keep};
    release_on_every_path release(*storage, hold, keep);
    storage->record.afcb_close();
    const release_on_every_path::errors seen = release.finish();
    if (seen.close != 0)
        text_io::messages::raise_about_file(
            failures::DEVICE_ERROR, text_io::messages::cannot_close, storage->name,
            std::string(text_io::messages::reason_follows) +
                std::string(runtime::platform::error_words(seen.close)));
    if (seen.remove != 0)
        text_io::messages::raise_about_file(
            failures::USE_ERROR, text_io::messages::cannot_delete, storage->name,
            std::string(text_io::messages::reason_follows) +
                std::string(runtime::platform::error_words(seen.remove)));
}

}  // namespace text_io::file_io
