// get of a character: the next character that is not a line mark (nor a
// page mark of a regular file), with the marks passed over counted.
#include "counters.hpp"
#include "failures/raise.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

constexpr int line_mark = '\n';
constexpr int page_mark = '\f';

}  // namespace

char get(file_type file) {
    file_io::check_read_status(file);
    for (;;) {
        const int code = getc(file);
        if (code == -1)
            failures::raise_failure(failures::END_ERROR, "a-textio:409");
        if (code == line_mark) {
            count_up(file->line);
            file->col = 1;
            continue;
        }
        // Only a disk file has pages; from a terminal or a pipe an FF is
        // what the user typed or sent, and is handed over as it is.
        if (code == page_mark && file->is_regular_file) {
            count_up(file->page);
            file->line = 1;
            continue;
        }
        count_up(file->col);
        return static_cast<char>(code);
    }
}

char get() { return get(current_in); }

}  // namespace text_io
