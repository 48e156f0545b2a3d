// The three standard files and the current files, and the start-up that
// makes them text files over the platform's standard streams.
//
// The records are static and constant-initialized: they exist, with their
// initial values, before any code of the program runs, and no constructor
// or destructor of theirs is ever called.
#include "failures/end_of_run.hpp"
#include "platform/stream.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

constinit Text_AFCB standard_in_afcb{file_io::file_mode::IN_FILE, "*stdin"};
constinit Text_AFCB standard_out_afcb{file_io::file_mode::OUT_FILE, "*stdout"};
constinit Text_AFCB standard_err_afcb{file_io::file_mode::OUT_FILE, "*stderr"};

constinit file_type const standard_in = &standard_in_afcb;
constinit file_type const standard_out = &standard_out_afcb;
constinit file_type const standard_err = &standard_err_afcb;

// Null until start-up: an operation called before then finds no open file
// and says so, instead of writing to a stream that is not set.
constinit file_type current_in = nullptr;
constinit file_type current_out = nullptr;
constinit file_type current_err = nullptr;

namespace {

// The start-up sets up the standard files once; a second call must not
// chain the files again, since a file chained twice links to itself.
constinit bool started = false;

// What stands in for the shut-down when a signal ends the run: it may not
// take a lock, so it cannot close the files, but it ends the open last
// lines of the standard output files straight on their descriptors,
// standard error first, as the shut-down does. Both are unbuffered, so
// everything written before is out already; the column tells whether a
// line is open.
void end_open_lines_at_once() {
    for (file_type file : {standard_err, standard_out})
        if (file->stream != nullptr && file->col != 1)
            platform::write_at_once(file->stream, "\n", 1);
}

}  // namespace

void open_standard_files() {
    if (started)
        return;
    started = true;
    file_io::register_closing();

    current_in = standard_in;
    current_out = standard_out;
    current_err = standard_err;

    standard_err_afcb.attach(platform::standard_error());
    standard_in_afcb.attach(platform::standard_input());
    standard_out_afcb.attach(platform::standard_output());

    // Chained oldest first, so the chain (and the shut-down) runs standard
    // error, standard output, standard input.
    file_io::chain_file(standard_in);
    file_io::chain_file(standard_out);
    file_io::chain_file(standard_err);

    // Standard input keeps the platform's buffering: reading ahead is safe.
    file_io::make_unbuffered(standard_out);
    file_io::make_unbuffered(standard_err);
    failures::register_signal_safe_finalizer(&end_open_lines_at_once);
}

}  // namespace text_io
