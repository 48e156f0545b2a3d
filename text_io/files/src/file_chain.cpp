// The chain of open files: the newest file at the head, linked towards
// older files through next_open and back through prev_open. The text files
// are for one thread, as their counters are, so the chain takes no lock.
#include "file_chain.hpp"

namespace file_io {

constinit AFCB* open_files = nullptr;

void chain_file(AFCB* file) {
    file->next_open = open_files;
    file->prev_open = nullptr;
    if (open_files != nullptr)
        open_files->prev_open = file;
    open_files = file;
}

bool is_chained(const AFCB* file) { return file->prev_open != nullptr || open_files == file; }

void unchain_file(AFCB* file) {
    // A record that was never chained (a file of the caller's own, opened
    // over a stream of theirs) has nothing to unlink: taking it for the
    // head would drop every file after the head from the chain.
    if (!is_chained(file))
        return;
    if (file->prev_open == nullptr)
        open_files = file->next_open;
    else
        file->prev_open->next_open = file->next_open;
    if (file->next_open != nullptr)
        file->next_open->prev_open = file->prev_open;
    file->next_open = nullptr;
    file->prev_open = nullptr;
}

AFCB::~AFCB() { unchain_file(this); }

}  // namespace file_io
