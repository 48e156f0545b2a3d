// The chain of open files, as the closing of a file sees it.
#pragma once

#include "text_io/file_control_block.hpp"

namespace file_io {

// Takes a chained file; links its neighbours (or open_files, for the head)
// past it. The file's own links are left as they were.
void unchain_file(AFCB* file);

}  // namespace file_io
