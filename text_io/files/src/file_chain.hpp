// The chain of open files, as the closing of a file sees it.
#pragma once

#include "text_io/file_control_block.hpp"

namespace file_io {

// True when `file` is in the chain of open files.
bool is_chained(const AFCB* file);

// Takes a file; when it is chained, links its neighbours (or open_files,
// for the head) past it and clears its own links. A file not in the chain
// is left alone.
void unchain_file(AFCB* file);

}  // namespace file_io
