// Files of one's own, opened by name: create, open, close, delete_file,
// reset, flush and the queries, through disk files in a scratch folder of
// the test's own, a FIFO, /dev/full and a temporary file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_data.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/file_io.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/layout.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::failure;
using test_support::no_failure;
using test_support::raised;
using text_io::file_type;
using file_mode = text_io::file_mode;

// A fresh folder for one test, its path free of links (so that it is the
// full name the layer gives), removed with what it holds at the end.
class scratch_folder {
public:
    scratch_folder() {
        std::string pattern = (fs::temp_directory_path() / "files_by_name_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = fs::canonical(pattern).string();
    }
    ~scratch_folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view leaf) const { return path_ + "/" + std::string(leaf); }

private:
    std::string path_;
};

std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void write_file(const std::string& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Everything left in an input file, read with get_line, lines joined by
// LF; the end of input ends it.
std::string read_lines(file_type file) {
    std::string all;
    while (!text_io::end_of_file(file)) {
        char line[256];
        all.append(line, text_io::get_line(file, line, sizeof line));
        all += '\n';
    }
    return all;
}

// Every file a test opened is closed by the end of it; the chain is empty.
class FilesByName : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(text_io::file_io::open_files, nullptr) << "a file was left open";
        text_io::file_io::finalize();
    }
    scratch_folder folder;
};

enum class opened_by { create, open };

struct output_case {
    const char* what;
    std::optional<std::string> before;  // none: the file does not exist
    opened_by how;
    file_mode mode;
    std::string written;
    std::string after;  // what the file holds once closed
};

TEST_F(FilesByName, WriteThroughCreateAndOpen) {
    const output_case cases[] = {
        {"create makes a missing file", std::nullopt, opened_by::create, text_io::OUT_FILE, "abc",
         "abc\n"},
        {"create empties a file", "old\n", opened_by::create, text_io::OUT_FILE, "new", "new\n"},
        {"create in APPEND_FILE keeps the content", "old\n", opened_by::create,
         text_io::APPEND_FILE, "new", "old\nnew\n"},
        {"create in APPEND_FILE of a missing file", std::nullopt, opened_by::create,
         text_io::APPEND_FILE, "x", "x\n"},
        {"open in OUT_FILE empties the file", "an old line\n", opened_by::open, text_io::OUT_FILE,
         "new", "new\n"},
        {"open in APPEND_FILE writes at the end", "old\n", opened_by::open, text_io::APPEND_FILE,
         "more", "old\nmore\n"},
        {"an output file never written is given one line", "old\n", opened_by::open,
         text_io::OUT_FILE, "", "\n"},
        {"an appended file never written is left alone", "old\n", opened_by::open,
         text_io::APPEND_FILE, "", "old\n"},
        {"a line ended already is not ended again", std::nullopt, opened_by::create,
         text_io::OUT_FILE, "done\n", "done\n"},
    };
    for (const output_case& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string path = folder / "out.txt";
        fs::remove(path);
        if (row.before)
            write_file(path, *row.before);
        file_type file = nullptr;
        if (row.how == opened_by::create)
            text_io::create(file, row.mode, path);
        else
            text_io::open(file, row.mode, path);
        ASSERT_TRUE(text_io::is_open(file));
        EXPECT_EQ(text_io::mode(file), row.mode);
        EXPECT_EQ(text_io::name(file), path);
        EXPECT_EQ(text_io::form(file), "");
        for (const char c : row.written) {
            if (c == '\n')
                text_io::new_line(file);
            else
                text_io::put(file, c);
        }
        text_io::close(file);
        EXPECT_EQ(file, nullptr);
        EXPECT_FALSE(text_io::is_open(file));
        EXPECT_EQ(contents_of(path), row.after);
    }
}

TEST_F(FilesByName, ReadWhatWasWritten) {
    const std::string path = folder / "lines.txt";
    file_type file = nullptr;
    text_io::create(file, text_io::OUT_FILE, path);
    text_io::put_line(file, "first");
    text_io::put(file, "second, ended by close");
    text_io::close(file);

    text_io::open(file, text_io::IN_FILE, path);
    EXPECT_EQ(read_lines(file), "first\nsecond, ended by close\n");
    EXPECT_EQ(file->line, 3);
    EXPECT_EQ(raised([&] { text_io::get(file); }), failure(failures::END_ERROR, "a-textio:409"));
    text_io::close(file);

    // create in IN_FILE makes the file empty, to be read.
    text_io::create(file, text_io::IN_FILE, path);
    EXPECT_EQ(contents_of(path), "");
    EXPECT_EQ(raised([&] { text_io::get(file); }), failure(failures::END_ERROR, "a-textio:409"));
    text_io::close(file);
}

// name() is the full name of the file opened: relative paths, "..", and
// links resolved.
TEST_F(FilesByName, NameIsTheFullNameOfTheFileOpened) {
    const std::string real = folder / "real.txt";
    write_file(real, "x");
    fs::create_directory(folder / "sub");
    fs::create_symlink(real, folder / "link.txt");
    const std::string roundabout = fs::relative(folder / "sub/../link.txt").string();
    ASSERT_NE(roundabout.front(), '/');
    file_type file = nullptr;
    text_io::open(file, text_io::IN_FILE, roundabout, "buffering=line");
    EXPECT_EQ(text_io::name(file), real);
    EXPECT_EQ(text_io::form(file), "buffering=line");
    text_io::close(file);
}

// What reaches the disk before any flush, per form: the buffering that the
// form names is the stream's.
TEST_F(FilesByName, FormSetsTheBuffering) {
    struct form_case {
        const char* form;
        std::string after_put;       // after put of "ab"
        std::string after_new_line;  // then new_line
    };
    const form_case cases[] = {
        {"", "", ""},
        {"buffering=full", "", ""},
        {"buffering=line", "", "ab\n"},
        {"buffering=none", "ab", "ab\n"},
    };
    for (const form_case& row : cases) {
        SCOPED_TRACE(row.form);
        const std::string path = folder / "buffered.txt";
        file_type file = nullptr;
        text_io::create(file, text_io::OUT_FILE, path, row.form);
        text_io::put(file, "ab");
        EXPECT_EQ(contents_of(path), row.after_put);
        text_io::new_line(file);
        EXPECT_EQ(contents_of(path), row.after_new_line);
        text_io::flush(file);
        EXPECT_EQ(contents_of(path), "ab\n");
        text_io::close(file);
    }
}

// reset goes back to the start, in the file's own mode or another; the
// handle stays the file's.
TEST_F(FilesByName, ResetReopensByName) {
    const std::string path = folder / "reset.txt";
    file_type file = nullptr;
    text_io::create(file, text_io::OUT_FILE, path);
    const file_type same = file;
    text_io::put(file, "first");

    text_io::reset(file, text_io::IN_FILE);  // the open line ended first
    EXPECT_EQ(file, same);
    EXPECT_EQ(text_io::mode(file), text_io::IN_FILE);
    EXPECT_EQ(text_io::get(file), 'f');
    EXPECT_EQ(text_io::get(file), 'i');
    EXPECT_EQ(test_support::position_of(*file), (test_support::position{1, 1, 3}));

    text_io::reset(file);  // from the start again, counters at 1
    EXPECT_EQ(test_support::position_of(*file), (test_support::position{1, 1, 1}));
    EXPECT_EQ(read_lines(file), "first\n");

    text_io::reset(file, text_io::OUT_FILE);  // emptied, as create does
    EXPECT_EQ(contents_of(path), "");
    text_io::put_line(file, "second");
    text_io::reset(file, text_io::APPEND_FILE);
    text_io::put(file, "third");
    text_io::reset(file);  // in APPEND_FILE: the line ended, nothing lost
    text_io::put(file, "fourth");
    text_io::close(file);
    EXPECT_EQ(contents_of(path), "second\nthird\nfourth\n");
}

// A record over a caller's stream keeps its stream: a disk file is read
// again from its start; output goes on where it is, its line ended.
TEST_F(FilesByName, ResetOfARecordOverACallersStream) {
    test_support::text_file input("ab\ncd\n");
    EXPECT_EQ(text_io::get(input.handle()), 'a');
    EXPECT_EQ(text_io::get(input.handle()), 'b');
    EXPECT_EQ(text_io::get(input.handle()), 'c');
    text_io::reset(input.handle());
    EXPECT_EQ(test_support::position_of(input.record), (test_support::position{1, 1, 1}));
    EXPECT_EQ(text_io::get(input.handle()), 'a');

    test_support::text_file output(text_io::OUT_FILE);
    text_io::put(output.handle(), "xy");
    text_io::reset(output.handle());
    EXPECT_EQ(test_support::position_of(output.record), (test_support::position{1, 1, 1}));
    text_io::put(output.handle(), "z");
    EXPECT_EQ(output.contents(), "xy\nz");
}

// A text file over a C stream of the caller's own: closing it ends its
// line and writes it out, and leaves the stream open, for the caller to go
// on with and close; it has no name to delete, and needs a stream.
TEST_F(FilesByName, ATextFileOverACallersStream) {
    const std::string path = folder / "own.txt";
    std::FILE* stream = std::fopen(path.c_str(), "w+");
    ASSERT_NE(stream, nullptr);
    text_io::text_file out;
    out.open(text_io::OUT_FILE, stream);
    EXPECT_EQ(text_io::name(out.handle()), "");
    text_io::put(out.handle(), "first");
    file_type copy = out.handle();
    EXPECT_EQ(raised([&] { text_io::delete_file(copy); }),
              failure(failures::USE_ERROR, "cannot delete the file: it was not opened by name"));
    EXPECT_TRUE(text_io::is_open(out.handle()));
    out.close();
    EXPECT_EQ(out.handle(), nullptr);
    ASSERT_GE(std::fputs("second\n", stream), 0);
    std::rewind(stream);

    text_io::text_file in;
    in.open(text_io::IN_FILE, stream);
    EXPECT_EQ(text_io::get_line(in.handle()), "first");
    EXPECT_EQ(text_io::get_line(in.handle()), "second");
    EXPECT_TRUE(text_io::end_of_file(in.handle()));
    in.close();
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(contents_of(path), "first\nsecond\n");

    file_type none = nullptr;
    EXPECT_EQ(raised([&] { text_io::open(none, text_io::OUT_FILE, static_cast<std::FILE*>(nullptr)); }),
              failure(failures::USE_ERROR, "cannot open the file: no stream was given"));
    EXPECT_EQ(none, nullptr);
}

// A temporary file lives under $TMPDIR while it is open, and is gone once
// closed; reset keeps it.
TEST_F(FilesByName, TemporaryFileIsDeletedWhenClosed) {
    const char* const before = std::getenv("TMPDIR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before)
                                                    : std::nullopt;
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    file_type file = nullptr;
    text_io::create(file);
    if (saved)
        ::setenv("TMPDIR", saved->c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    const std::string path(text_io::name(file));
    EXPECT_EQ(fs::path(path).parent_path().string(), folder.path());
    EXPECT_EQ(text_io::mode(file), text_io::OUT_FILE);
    EXPECT_TRUE(fs::exists(path));
    text_io::put(file, "kept");
    text_io::reset(file, text_io::IN_FILE);
    EXPECT_EQ(read_lines(file), "kept\n");
    text_io::close(file);
    EXPECT_FALSE(fs::exists(path));

    // delete_file of a temporary file: removed by its close, no failure.
    text_io::create(file, text_io::OUT_FILE, "", "buffering=none");
    const std::string second(text_io::name(file));
    EXPECT_EQ(raised([&] { text_io::delete_file(file); }), no_failure);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(file, nullptr);
}

TEST_F(FilesByName, DeleteFileClosesThenRemoves) {
    const std::string path = folder / "doomed.txt";
    file_type file = nullptr;
    text_io::create(file, text_io::OUT_FILE, path);
    text_io::put(file, "x");
    text_io::delete_file(file);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(fs::exists(path));
}

// A FIFO is no disk file: opened by name, it is read and written as a pipe,
// and a form feed from it is a character.
TEST_F(FilesByName, OpenOfAFifo) {
    const std::string path = folder / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

    std::thread writer([&] {
        std::ofstream(path, std::ios::binary) << "one\n\ftwo\n";
    });
    file_type file = nullptr;
    text_io::open(file, text_io::IN_FILE, path);
    EXPECT_FALSE(file->is_regular_file);
    EXPECT_EQ(text_io::get(file), 'o');
    // Opened again by its name, a FIFO would not start over: it would drop
    // what is not read yet.
    EXPECT_EQ(raised([&] { text_io::reset(file); }),
              failure(failures::USE_ERROR,
                      "cannot reset \"" + path + "\": it cannot go back to its start"));
    EXPECT_EQ(read_lines(file), "ne\n\ftwo\n");
    text_io::close(file);
    writer.join();

    std::string received;
    std::thread reader([&] { received = contents_of(path); });
    text_io::open(file, text_io::OUT_FILE, path);
    text_io::put_line(file, "to the reader");
    text_io::put(file, "last");
    text_io::close(file);
    reader.join();
    EXPECT_EQ(received, "to the reader\nlast\n");
}

// What bad use gets, each row on files of its own: the kind, and a message
// in plain words that names the file.
TEST_F(FilesByName, BadUse) {
    struct bad_use_case {
        const char* what;
        std::function<void()> use;
        const failures::exception_data& kind;
        std::string message;
    };
    const std::string dir = folder.path();
    const std::string data = folder / "data.txt";
    write_file(data, "data\n");
    file_type input = nullptr;
    text_io::open(input, text_io::IN_FILE, data);
    file_type full = nullptr;
    text_io::open(full, text_io::OUT_FILE, "/dev/full");
    test_support::text_file own_input("ab", test_support::stream_kind::pipe);
    test_support::text_file own_output(text_io::OUT_FILE);
    file_type nothing = nullptr;
    file_type unused = nullptr;

    const bad_use_case cases[] = {
        // Names that cannot be opened or created.
        {"open of a missing file", [&] { text_io::open(unused, text_io::IN_FILE, dir + "/missing.txt"); },
         failures::NAME_ERROR, "cannot open \"" + dir + "/missing.txt\": no such file or directory"},
        {"open in OUT_FILE makes no file", [&] { text_io::open(unused, text_io::OUT_FILE, dir + "/missing.txt"); },
         failures::NAME_ERROR, "cannot open \"" + dir + "/missing.txt\": no such file or directory"},
        {"open in APPEND_FILE makes no file", [&] { text_io::open(unused, text_io::APPEND_FILE, dir + "/missing.txt"); },
         failures::NAME_ERROR, "cannot open \"" + dir + "/missing.txt\": no such file or directory"},
        {"open of a folder for reading", [&] { text_io::open(unused, text_io::IN_FILE, dir); },
         failures::NAME_ERROR, "cannot open \"" + dir + "\": it is a directory"},
        {"create of a folder", [&] { text_io::create(unused, text_io::OUT_FILE, dir); },
         failures::NAME_ERROR, "cannot create \"" + dir + "\": it is a directory"},
        {"create in a missing folder", [&] { text_io::create(unused, text_io::OUT_FILE, dir + "/none/x.txt"); },
         failures::NAME_ERROR, "cannot create \"" + dir + "/none/x.txt\": no such file or directory"},
        {"a path through a file", [&] { text_io::open(unused, text_io::IN_FILE, data + "/x"); },
         failures::NAME_ERROR, "cannot open \"" + data + "/x\": a part of the path is not a directory"},
        {"open of an empty name", [&] { text_io::open(unused, text_io::IN_FILE, ""); },
         failures::NAME_ERROR, "cannot open the file: the name is empty"},
        {"a NUL in the name", [&] { text_io::open(unused, text_io::IN_FILE, data + std::string("\0x", 2)); },
         failures::NAME_ERROR, "cannot open \"" + data + "\": the name holds a NUL character"},
        // Modes and forms that are not a text file's.
        {"create in INOUT_FILE", [&] { text_io::create(unused, file_mode::INOUT_FILE, dir + "/new.txt"); },
         failures::USE_ERROR, "cannot create \"" + dir + "/new.txt\": a text file is read or written, not both"},
        {"open in INOUT_FILE", [&] { text_io::open(unused, file_mode::INOUT_FILE, data); },
         failures::USE_ERROR, "cannot open \"" + data + "\": a text file is read or written, not both"},
        {"a form of another key", [&] { text_io::create(unused, text_io::OUT_FILE, dir + "/new.txt", "size=10"); },
         failures::USE_ERROR, "cannot create \"" + dir + "/new.txt\" with the form \"size=10\": a form is empty or one or both of buffering=full|line|none and line_end=lf|crlf, separated by a comma"},
        {"a form of another value", [&] { text_io::open(unused, text_io::IN_FILE, data, "buffering=some"); },
         failures::USE_ERROR, "cannot open \"" + data + "\" with the form \"buffering=some\": a form is empty or one or both of buffering=full|line|none and line_end=lf|crlf, separated by a comma"},
        {"reset in INOUT_FILE", [&] { text_io::reset(input, file_mode::INOUT_FILE); },
         failures::USE_ERROR, "cannot reset \"" + data + "\": a text file is read or written, not both"},
        // An open handle.
        {"open on an open file", [&] { text_io::open(input, text_io::IN_FILE, dir + "/other.txt"); },
         failures::STATUS_ERROR, "\"" + data + "\" is open already"},
        {"create on an open file", [&] { text_io::create(input); },
         failures::STATUS_ERROR, "\"" + data + "\" is open already"},
        // Files that are not open.
        {"close", [&] { text_io::close(nothing); }, failures::STATUS_ERROR, "cannot close the file: it is not open"},
        {"delete_file", [&] { text_io::delete_file(nothing); }, failures::STATUS_ERROR, "cannot delete the file: it is not open"},
        {"reset", [&] { text_io::reset(nothing); }, failures::STATUS_ERROR, "cannot reset the file: it is not open"},
        {"reset to a mode", [&] { text_io::reset(nothing, text_io::IN_FILE); }, failures::STATUS_ERROR, "cannot reset the file: it is not open"},
        {"flush", [&] { text_io::flush(nothing); }, failures::STATUS_ERROR, "cannot flush the file: it is not open"},
        {"mode", [&] { text_io::mode(nothing); }, failures::STATUS_ERROR, "cannot ask the mode of the file: it is not open"},
        {"name", [&] { text_io::name(nothing); }, failures::STATUS_ERROR, "cannot ask the name of the file: it is not open"},
        {"form", [&] { text_io::form(nothing); }, failures::STATUS_ERROR, "cannot ask the form of the file: it is not open"},
        // The wrong mode.
        {"flush of an input file", [&] { text_io::flush(input); },
         failures::MODE_ERROR, "cannot flush \"" + data + "\": it is an input file"},
        // Records over a caller's stream.
        {"delete_file of a caller's record", [&] { file_type handle = own_input.handle(); text_io::delete_file(handle); },
         failures::USE_ERROR, "cannot delete the file: it was not opened by name"},
        {"reset of a caller's record to another mode", [&] { text_io::reset(own_output.handle(), text_io::IN_FILE); },
         failures::USE_ERROR, "cannot reset the file to another mode: it was not opened by name"},
        {"reset of a pipe", [&] { text_io::reset(own_input.handle()); },
         failures::USE_ERROR, "cannot reset the file: it cannot go back to its start"},
        // A device that refuses every write.
        {"flush to a full device", [&] { text_io::put(full, "x"); text_io::flush(full); },
         failures::DEVICE_ERROR, "cannot flush \"/dev/full\": no space left on the device"},
        {"reset of a full device", [&] { text_io::put(full, "x"); text_io::reset(full); },
         failures::DEVICE_ERROR, "cannot reset \"/dev/full\": no space left on the device"},
    };
    for (const bad_use_case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(raised(row.use), failure(row.kind, row.message));
        EXPECT_EQ(unused, nullptr);
    }
    // Nothing was made by the refused creates, and the open file that the
    // refused opens were given is still open, where it was.
    EXPECT_FALSE(fs::exists(dir + "/new.txt"));
    EXPECT_FALSE(fs::exists(dir + "/missing.txt"));
    EXPECT_EQ(text_io::name(input), data);
    EXPECT_EQ(text_io::get(input), 'd');
    text_io::close(input);
    static_cast<void>(raised([&] { text_io::close(full); }));
}

// A name too long for a message keeps its start, its end and the reason:
// what is cut is its middle.
TEST_F(FilesByName, ALongNameLosesItsMiddleNotTheReason) {
    std::string name = folder.path();
    for (int step = 0; step < 6; ++step)
        name += "/" + std::string(50, 'a');
    name += "/z.txt";
    file_type file = nullptr;
    const auto refused = raised([&] { text_io::open(file, text_io::IN_FILE, name); });
    ASSERT_EQ(refused.kind, &failures::NAME_ERROR);
    const std::string_view message = refused.message;
    EXPECT_EQ(message.size(), 200u);
    EXPECT_TRUE(message.starts_with("cannot open \"" + folder.path() + "/aaa"))
        << message;
    EXPECT_NE(message.find("..."), std::string_view::npos) << message;
    EXPECT_TRUE(message.ends_with("z.txt\": no such file or directory")) << message;
}

// A refused open leaves the handle as it was, even one to a record that is
// not open.
TEST_F(FilesByName, ARefusedOpenLeavesTheHandle) {
    text_io::Text_AFCB closed_record;
    file_type handle = &closed_record;
    EXPECT_EQ(raised([&] { text_io::open(handle, text_io::IN_FILE, folder / "missing"); }).kind,
              &failures::NAME_ERROR);
    EXPECT_EQ(handle, &closed_record);
    // Opened by name instead, the handle takes a record of the layer's own.
    write_file(folder / "there", "");
    text_io::open(handle, text_io::IN_FILE, folder / "there");
    EXPECT_NE(handle, &closed_record);
    text_io::close(handle);
}

// A close whose writing out fails still closes: the record is freed and
// unchained, the handle null, and it is no current file any more.
TEST_F(FilesByName, AFailedCloseStillClosesTheFile) {
    file_type file = nullptr;
    text_io::open(file, text_io::OUT_FILE, "/dev/full");
    const test_support::current_file current(text_io::current_out, file);
    text_io::put(file, "abc");
    EXPECT_EQ(raised([&] { text_io::close(file); }),
              failure(failures::DEVICE_ERROR,
                      "cannot close \"/dev/full\": no space left on the device"));
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(text_io::current_out, nullptr);
    EXPECT_EQ(text_io::file_io::open_files, nullptr);

    // Unbuffered, the line mark that close writes fails first: its failure
    // goes on, and the file is closed all the same.
    text_io::open(file, text_io::OUT_FILE, "/dev/full", "buffering=none");
    file->col = 4;  // as if a line were open
    EXPECT_EQ(raised([&] { text_io::close(file); }),
              failure(failures::DEVICE_ERROR, "a-textio:1194"));
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(text_io::file_io::open_files, nullptr);
}

// flush and close name the first cause of a lost write, however the loss
// was found: a write refused as it is made (unbuffered), a buffer written
// out inside put_line and lost there though the platform reported the
// line's bytes taken (line-buffered, the buffer holding text already), or
// a buffer found unwritable by flush or close (fully buffered). A flush
// that writes out all it holds tells an earlier loss once; a failed write
// or flush leaves it for close to tell again.
TEST_F(FilesByName, FlushAndCloseNameTheFirstCauseOfALoss) {
    struct loss_case {
        const char* form;
        bool write_fails;  // put raises as it writes
        bool flush_first;
        bool close_tells;
    };
    const loss_case cases[] = {
        {"buffering=none", true, false, true},
        {"buffering=none", true, true, false},
        {"buffering=line", false, false, true},
        {"buffering=line", false, true, false},
        {"buffering=full", false, false, true},
        {"buffering=full", false, true, true},
    };
    const std::string full_device = "\"/dev/full\": no space left on the device";
    for (const loss_case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.form
                                        << (row.flush_first ? ", flush, close" : ", close"));
        file_type file = nullptr;
        text_io::open(file, text_io::OUT_FILE, "/dev/full", row.form);
        const auto written = row.write_fails ? failure(failures::DEVICE_ERROR, "s-fileio:1083")
                                             : no_failure;
        EXPECT_EQ(raised([&] { text_io::put(file, "name: "); }), written);
        // Counted as a line even when refused: close has no line to end.
        EXPECT_EQ(raised([&] { text_io::put_line(file, "a record"); }), written);
        if (row.flush_first) {
            EXPECT_EQ(raised([&] { text_io::flush(file); }),
                      failure(failures::DEVICE_ERROR, "cannot flush " + full_device));
            // Told once when the flush itself wrote out all it held.
            if (!row.close_tells) {
                EXPECT_EQ(raised([&] { text_io::flush(file); }), no_failure);
            }
        }
        EXPECT_EQ(raised([&] { text_io::close(file); }),
                  row.close_tells ? failure(failures::DEVICE_ERROR, "cannot close " + full_device)
                                  : no_failure);
        EXPECT_EQ(file, nullptr);
    }
}

TEST_F(FilesByName, DeleteOfAFileRemovedMeanwhile) {
    const std::string path = folder / "gone.txt";
    file_type file = nullptr;
    text_io::create(file, text_io::OUT_FILE, path);
    fs::remove(path);
    EXPECT_EQ(raised([&] { text_io::delete_file(file); }),
              failure(failures::USE_ERROR,
                      "cannot delete \"" + path + "\": no such file or directory"));
    EXPECT_EQ(file, nullptr);
}

// The working directory of the test process, changed for a scope and set
// back to the one before as the scope ends, however it ends.
class working_directory {
public:
    working_directory() : before_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (before_ < 0)
            throw std::runtime_error("cannot hold the working directory");
    }
    ~working_directory() {
        static_cast<void>(::fchdir(before_));
        ::close(before_);
    }
    working_directory(const working_directory&) = delete;
    working_directory& operator=(const working_directory&) = delete;

    static void change_to(const std::string& path) {
        if (::chdir(path.c_str()) != 0)
            throw std::runtime_error("cannot change to " + path);
    }
    static void change_to(int folder) {
        if (::fchdir(folder) != 0)
            throw std::runtime_error("cannot change to a folder held");
    }

private:
    int before_;
};

// reset and delete_file act on the file that was opened, found in its
// folder, wherever its name now leads: after a change of the working
// directory (the relative name given now names another file) and after
// its folder was renamed (the full name, which name() still gives, now
// names a file in a new folder of the old name).
TEST_F(FilesByName, ResetAndDeleteActOnTheFileThatWasOpened) {
    struct moved_case {
        const char* what;
        std::function<void()> move;
        std::string where_it_is;  // the file opened, once moved
        std::string decoy;        // what its name now leads to
    };
    const working_directory restored;
    const moved_case cases[] = {
        {"the working directory changed",
         [&] { working_directory::change_to(folder / "second"); },
         folder / "first/notes.txt", folder / "second/notes.txt"},
        {"the folder renamed, another made in its place",
         [&] {
             fs::rename(folder / "first", folder / "moved");
             fs::create_directory(folder / "first");
             write_file(folder / "first/notes.txt", "decoy\n");
         },
         folder / "moved/notes.txt", folder / "first/notes.txt"},
    };
    for (const moved_case& row : cases) {
        SCOPED_TRACE(row.what);
        for (const char* made : {"first", "second", "moved"})
            fs::remove_all(folder / made);
        fs::create_directory(folder / "first");
        fs::create_directory(folder / "second");
        write_file(folder / "second/notes.txt", "decoy\n");
        working_directory::change_to(folder / "first");
        file_type file = nullptr;
        text_io::create(file, text_io::OUT_FILE, "notes.txt");
        text_io::put_line(file, "mine");
        row.move();

        text_io::reset(file, text_io::IN_FILE);
        EXPECT_EQ(read_lines(file), "mine\n");
        text_io::reset(file, text_io::APPEND_FILE);
        text_io::put_line(file, "more");
        text_io::reset(file, text_io::IN_FILE);
        EXPECT_EQ(read_lines(file), "mine\nmore\n");
        EXPECT_EQ(text_io::name(file), folder / "first/notes.txt");
        text_io::delete_file(file);
        EXPECT_FALSE(fs::exists(row.where_it_is));
        EXPECT_EQ(contents_of(row.decoy), "decoy\n");
        working_directory::change_to(folder.path());
    }
}

// A chain of folders made from `top` down, each named by 200 letters, deep
// enough that the full name of a file at its bottom is longer than the
// system takes (PATH_MAX); removed, bottom first, as it ends.
class deep_folder {
public:
    explicit deep_folder(const std::string& top) {
        int parent = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        held_.push_back(parent);
        const std::string step(200, 'd');
        for (std::size_t depth = 0; depth * (step.size() + 1) <= PATH_MAX; ++depth) {
            if (::mkdirat(parent, step.c_str(), 0700) != 0)
                throw std::runtime_error("cannot make a deep folder");
            parent = ::openat(parent, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            held_.push_back(parent);
        }
    }
    ~deep_folder() {
        const std::string step(200, 'd');
        for (std::size_t at = held_.size() - 1; at > 0; --at) {
            ::close(held_[at]);
            ::unlinkat(held_[at - 1], step.c_str(), AT_REMOVEDIR);
        }
        ::close(held_[0]);
    }
    deep_folder(const deep_folder&) = delete;
    deep_folder& operator=(const deep_folder&) = delete;

    int bottom() const { return held_.back(); }

private:
    std::vector<int> held_;
};

// A file whose full name is too long to be found: name() is the name as it
// was given, and the file is still read again, written and deleted after
// the working directory has left its folder.
TEST_F(FilesByName, AFileDeeperThanPathMaxIsFoundAgain) {
    const deep_folder deep(folder.path());
    const working_directory restored;
    working_directory::change_to(deep.bottom());
    file_type file = nullptr;
    text_io::create(file, text_io::OUT_FILE, "deep.txt");
    EXPECT_EQ(text_io::name(file), "deep.txt");
    text_io::put_line(file, "at the bottom");
    working_directory::change_to(folder.path());
    write_file(folder / "deep.txt", "decoy\n");

    text_io::reset(file, text_io::IN_FILE);
    EXPECT_EQ(read_lines(file), "at the bottom\n");
    text_io::delete_file(file);
    const int found = ::faccessat(deep.bottom(), "deep.txt", F_OK, 0);
    const int why = errno;
    EXPECT_EQ(found, -1);
    EXPECT_EQ(why, ENOENT);
    EXPECT_EQ(contents_of(folder / "deep.txt"), "decoy\n");
}

// The descriptors this process holds on `folder` and the files in it, as
// /proc/self/fd shows them: the number, and where the link leads.
std::vector<std::pair<int, std::string>> descriptors_into(const std::string& folder) {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;  // the listing's own descriptor, closed by now
        const std::string target = fs::read_symlink(entry.path(), gone).string();
        if (!gone && (target == folder || target.starts_with(folder + "/")))
            found.emplace_back(std::stoi(entry.path().filename().string()), target);
    }
    return found;
}

// Every descriptor the layer opens is closed on exec, whichever way the file
// was opened, the folder held beside it included: a program that the
// process starts holds none of them, where it does hold a descriptor left
// open across exec.
TEST_F(FilesByName, AStartedProgramInheritsNoFileOpenedByName) {
    const std::string data = folder / "data.txt";
    write_file(data, "data\n");
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::optional<std::string> saved = tmpdir ? std::optional<std::string>(tmpdir)
                                                    : std::nullopt;
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    file_type created = nullptr;
    file_type opened = nullptr;
    file_type temporary = nullptr;
    file_type reopened = nullptr;
    text_io::create(created, text_io::OUT_FILE, folder / "created.txt");
    text_io::open(opened, text_io::IN_FILE, data);
    text_io::create(temporary);
    text_io::create(reopened, text_io::OUT_FILE, folder / "reopened.txt");
    text_io::reset(reopened, text_io::IN_FILE);
    if (saved)
        ::setenv("TMPDIR", saved->c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    const auto held = descriptors_into(folder.path());
    ASSERT_FALSE(held.empty());
    for (const auto& [descriptor, target] : held) {
        SCOPED_TRACE(target);
        EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    }

    const int inherited = ::open(data.c_str(), O_RDONLY);
    const test_support::child_result listing =
        test_support::run_program("/bin/ls", {"-l", "/proc/self/fd/"});
    ::close(inherited);
    EXPECT_EQ(listing.exit_status, 0) << listing.err;
    std::vector<std::string> seen;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(folder.path()) != std::string::npos)
            seen.push_back(line.substr(line.find(" -> ") + 4));
    EXPECT_EQ(seen, std::vector<std::string>{data}) << listing.out;

    for (file_type* file : {&created, &opened, &temporary, &reopened})
        text_io::close(*file);
}

// Files that may not be read or written, as a user who is not their
// owner (the test runs that part as "nobody" when it runs as root).
TEST_F(FilesByName, PermissionDenied) {
    const std::string secret = folder / "secret.txt";
    write_file(secret, "s");
    ::chmod(secret.c_str(), 0600);
    ::chmod(folder.path().c_str(), 0755);
    const auto result = test_support::run_in_child([&] {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            return 2;
        std::string seen;
        for (const auto& use : std::vector<std::function<void()>>{
                 [&] { file_type f = nullptr; text_io::open(f, text_io::IN_FILE, secret); },
                 [&] { file_type f = nullptr; text_io::open(f, text_io::APPEND_FILE, secret); },
                 [&] { file_type f = nullptr; text_io::create(f, text_io::OUT_FILE, folder / "new"); }})
            seen += raised(use).text() + "\n";
        test_support::write_all(1, seen);
        return 0;
    });
    EXPECT_EQ(result, (test_support::child_result{
                          "RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot open \"" + secret +
                              "\": permission denied\n"
                              "RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot open \"" + secret +
                              "\": permission denied\n"
                              "RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot create \"" +
                              folder / "new" + "\": permission denied\n",
                          "", 0}));
}

// The owner closes its file as it ends, and drops a failure of that close;
// close() reports it. Moving hands the file over.
TEST_F(FilesByName, TheOwnerClosesItsFile) {
    const std::string path = folder / "owned.txt";
    {
        text_io::text_file first;
        first.create(text_io::OUT_FILE, path);
        text_io::put(first.handle(), "abc");
        text_io::text_file second(std::move(first));
        EXPECT_EQ(first.handle(), nullptr);
        EXPECT_TRUE(text_io::is_open(second.handle()));
        text_io::text_file third;
        third = std::move(second);
        EXPECT_EQ(contents_of(path), "");
    }
    EXPECT_EQ(contents_of(path), "abc\n");

    {
        text_io::text_file full;
        full.open(text_io::OUT_FILE, "/dev/full");
        text_io::put(full.handle(), "lost");
        // Moving another file in closes this one, dropping its failure.
        full = text_io::text_file();
        EXPECT_EQ(full.handle(), nullptr);
        full.open(text_io::OUT_FILE, "/dev/full");
        text_io::put(full.handle(), "lost");
    }
    EXPECT_EQ(text_io::file_io::open_files, nullptr);

    // Closed through a copy of the handle, after a move: the owner that
    // holds it then holds nothing, and its end closes nothing twice.
    {
        text_io::text_file moved_from;
        moved_from.create(text_io::OUT_FILE, path);
        text_io::text_file owner(std::move(moved_from));
        file_type copy = owner.handle();
        text_io::close(copy);
        EXPECT_EQ(owner.handle(), nullptr);
    }
    EXPECT_EQ(text_io::file_io::open_files, nullptr);

    text_io::text_file reported;
    reported.open(text_io::OUT_FILE, "/dev/full");
    text_io::put(reported.handle(), "lost");
    EXPECT_EQ(raised([&] { reported.close(); }),
              failure(failures::DEVICE_ERROR,
                      "cannot close \"/dev/full\": no space left on the device"));
    EXPECT_EQ(reported.handle(), nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Whole runs, in a child process: the shut-down, and many files in turn.

namespace {

void start_up() {
    failures::start();
    text_io::open_standard_files();
}

// The run's end closes every file of one's own, newest first and the
// standard files last: an open last line ended, the buffer written out,
// a temporary file deleted; input files are left as they were.
TEST(FilesByNameAtTheEnd, TheShutDownClosesFilesOfOnesOwn) {
    struct end_case {
        const char* what;
        bool failure_ends_it;
        // The newest file is /dev/full, whose close fails: the files after
        // it are closed all the same, and its failure ends the run.
        bool one_close_fails;
    };
    for (const end_case row : {end_case{"normal end", false, false},
                               end_case{"unhandled failure", true, false},
                               end_case{"a close that fails first", false, true}}) {
        SCOPED_TRACE(row.what);
        scratch_folder folder;
        write_file(folder / "input.txt", "in\n");
        const auto result = test_support::run_in_child([&] {
            ::setenv("TMPDIR", folder.path().c_str(), 1);
            // An owner that outlives the shut-down, as one in main's scope
            // outlives runtime::run: its file is closed and freed there,
            // and the owner's own end must find nothing left to close.
            text_io::text_file outliving;
            start_up();
            outliving.create(text_io::OUT_FILE, folder / "owned.txt");
            text_io::put(outliving.handle(), "o");
            file_type own = nullptr;
            text_io::create(own, text_io::OUT_FILE, folder / "own.txt");
            text_io::put(own, "abc");
            file_type temporary = nullptr;
            text_io::create(temporary);
            text_io::put(temporary, "t");
            file_type input = nullptr;
            text_io::open(input, text_io::IN_FILE, folder / "input.txt");
            static_cast<void>(text_io::get(input));
            text_io::put(text_io::standard_out, "out");
            if (row.one_close_fails) {
                file_type full = nullptr;
                text_io::open(full, text_io::OUT_FILE, "/dev/full");
                text_io::put(full, "data");
            }
            if (row.failure_ends_it)
                [&]() noexcept { text_io::get(text_io::standard_in); }();  // END_ERROR
            [&]() noexcept { failures::shut_down(); }();
            return outliving.handle() == nullptr ? 0 : 5;
        });
        EXPECT_EQ(result.exit_status, row.failure_ends_it || row.one_close_fails ? 1 : 0);
        if (row.one_close_fails) {
            EXPECT_NE(result.err.find("DEVICE_ERROR : cannot close \"/dev/full\""), std::string::npos)
                << result.err;
        }
        EXPECT_EQ(result.out, "out\n");
        EXPECT_EQ(contents_of(folder / "own.txt"), "abc\n");
        EXPECT_EQ(contents_of(folder / "owned.txt"), "o\n");
        EXPECT_EQ(contents_of(folder / "input.txt"), "in\n");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"input.txt", "own.txt", "owned.txt"}));
    }
}

int open_descriptors() {
    int count = 0;
    DIR* const listing = ::opendir("/proc/self/fd");
    if (listing == nullptr)
        return -1;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(listing);
    return count - 1;  // the listing's own
}

// Opening, writing and closing many files in turn holds no descriptor
// past its close, the folder held beside each file included, on the paths
// that fail too: a name that cannot be opened, a folder (which opens, and
// is refused after), a close whose writing out fails, a temporary file, a
// file reset and deleted, a file whose removal is refused.
TEST(FilesByNameAtTheEnd, ManyFilesInTurnLeaveNoneOpen) {
    scratch_folder folder;
    const auto result = test_support::run_in_child([&] {
        ::setenv("TMPDIR", folder.path().c_str(), 1);
        const std::string path = folder / "again.txt";
        write_file(path, "");
        const int before = open_descriptors();
        // Appended to, not emptied: emptying a file that holds data makes
        // some file systems write it out at once, which is slow.
        for (int i = 0; i < 100000; ++i) {
            file_type file = nullptr;
            text_io::open(file, text_io::APPEND_FILE, path);
            text_io::put(file, 'x');
            text_io::close(file);
        }
        std::string failures_seen;
        for (int i = 0; i < 1000; ++i) {
            file_type file = nullptr;
            const auto missing = raised([&] { text_io::open(file, text_io::IN_FILE, folder / "no"); });
            const auto folder_opened = raised([&] { text_io::open(file, text_io::IN_FILE, folder.path()); });
            text_io::open(file, text_io::OUT_FILE, "/dev/full");
            text_io::put(file, 'x');
            const auto full = raised([&] { text_io::close(file); });
            text_io::create(file);
            text_io::put(file, 't');
            text_io::close(file);
            text_io::create(file, text_io::OUT_FILE, folder / "doomed.txt");
            text_io::reset(file, text_io::IN_FILE);
            text_io::delete_file(file);
            text_io::create(file, text_io::OUT_FILE, folder / "gone.txt");
            ::unlink((folder / "gone.txt").c_str());
            const auto gone = raised([&] { text_io::delete_file(file); });
            if (i == 0)
                failures_seen = std::string(missing.kind->full_name) + " " +
                                folder_opened.kind->full_name + " " + full.kind->full_name +
                                " " + gone.kind->full_name;
        }
        const int after = open_descriptors();
        test_support::write_all(1, std::to_string(before) + " " + std::to_string(after) + "\n" +
                                       failures_seen + "\n" + contents_of(path));
        return text_io::file_io::open_files == nullptr ? 0 : 3;
    });
    EXPECT_EQ(result.exit_status, 0);
    std::istringstream out(result.out);
    int before = -1;
    int after = -2;
    out >> before >> after;
    EXPECT_GT(before, 0);
    EXPECT_EQ(after, before);
    std::string failures_line;
    std::getline(out >> std::ws, failures_line);
    EXPECT_EQ(failures_line,
              "RUNTIME.IO_EXCEPTIONS.NAME_ERROR RUNTIME.IO_EXCEPTIONS.NAME_ERROR "
              "RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR RUNTIME.IO_EXCEPTIONS.USE_ERROR");
    std::string last_file;  // every close ended its line
    std::getline(out, last_file, '\0');
    std::string appended;
    for (int i = 0; i < 100000; ++i)
        appended += "x\n";
    // Compared whole, but not shown whole: it is 200,000 bytes.
    EXPECT_TRUE(last_file == appended) << "the file holds " << last_file.size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}


// A file is opened only with its folder held beside it: when the process
// has no descriptor left for one of the two, the open is refused, as the
// system refused it, nothing is made and no descriptor is left behind.
TEST(FilesByNameAtTheEnd, NoDescriptorLeftRefusesTheOpen) {
    scratch_folder folder;
    write_file(folder / "data.txt", "data\n");
    const auto result = test_support::run_in_child([&] {
        ::setenv("TMPDIR", folder.path().c_str(), 1);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit before = limit;
        const int lowest_free = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
        ::close(lowest_free);
        const int open_before = open_descriptors();
        std::string seen;
        // None left: the folder is refused; one left: the folder takes it,
        // and the file is refused.
        for (const int left : {0, 1}) {
            for (const auto& use : std::vector<std::function<void()>>{
                     [&] { file_type f = nullptr; text_io::open(f, text_io::IN_FILE, folder / "data.txt"); },
                     [&] { file_type f = nullptr; text_io::create(f, text_io::OUT_FILE, folder / "new.txt"); },
                     [&] { file_type f = nullptr; text_io::create(f); }}) {
                limit.rlim_cur = static_cast<rlim_t>(lowest_free + left);
                ::setrlimit(RLIMIT_NOFILE, &limit);
                const auto refused = raised(use);
                ::setrlimit(RLIMIT_NOFILE, &before);
                seen += std::to_string(left) + " " + refused.text() + "\n";
            }
        }
        const int open_after = open_descriptors();
        seen += std::to_string(open_after - open_before) + " left open\n";
        test_support::write_all(1, seen);
        return text_io::file_io::open_files == nullptr ? 0 : 3;
    });
    std::string expected;
    for (const char* left : {"0 ", "1 "}) {
        expected += left + std::string("RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot open \"") +
                    folder / "data.txt" + "\": too many open files\n";
        expected += left + std::string("RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot create \"") +
                    folder / "new.txt" + "\": too many open files\n";
        expected += left +
                    std::string("RUNTIME.IO_EXCEPTIONS.NAME_ERROR : cannot create a temporary "
                                "file in \"") +
                    folder.path() + "\": too many open files\n";
    }
    expected += "0 left open\n";
    EXPECT_EQ(result, (test_support::child_result{expected, "", 0}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"data.txt"});
}

}  // namespace

// ---------------------------------------------------------------------------
// What a failure carries besides its message: the file's name, the line and
// column where the operation failed, or the position in a string, and the
// reason in plain words.

struct carried {
    const failures::exception_data* kind = nullptr;
    std::string file_name;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;
    std::string reason;

    friend bool operator==(const carried&, const carried&) = default;
    friend std::ostream& operator<<(std::ostream& out, const carried& seen) {
        return out << (seen.kind == nullptr ? "no failure" : seen.kind->full_name) << " \""
                   << seen.file_name << "\" line " << seen.line << " col " << seen.col
                   << " position " << seen.position << ": " << seen.reason;
    }
};

template <class Body>
carried carried_by(Body&& body) {
    try {
        body();
    } catch (const failures::failure& taken) {
        return {taken.id(), std::string(taken.file_name()), taken.line(), taken.col(),
                taken.position(), std::string(taken.reason())};
    }
    return {};
}

TEST_F(FilesByName, FailuresNameFileLineColumnReason) {
    const std::string data = folder / "data.txt";
    std::int32_t item = 0;
    const auto get_twice = [&item](file_type file) {
        text_io::integer_text_io::get(file, item);
        text_io::integer_text_io::get(file, item);
    };
    const auto get_once = [&item](file_type file) { text_io::integer_text_io::get(file, item); };
    struct row {
        const char* what;
        std::string content;
        text_io::file_mode mode;
        std::function<void(file_type)> use;
        carried expected;
    };
    const row rows[] = {
        {"-x after a line", "12\n-x\n", text_io::IN_FILE, get_twice,
         {&failures::DATA_ERROR, data, 2, 2, 0, "unexpected 'x'"}},
        {"a base outside 2 to 16", " 17#1#\n", text_io::IN_FILE, get_once,
         {&failures::DATA_ERROR, data, 1, 2, 0, "base 17 is outside 2 to 16"}},
        {"a digit outside its base", "2#102#\n", text_io::IN_FILE, get_once,
         {&failures::DATA_ERROR, data, 1, 5, 0, "digit '2' is outside base 2"}},
        {"Windows line ends", "1\r\n2\r\n", text_io::IN_FILE, get_twice,
         {&failures::DATA_ERROR, data, 1, 2, 0,
          R"(unexpected carriage return (open with "line_end=crlf" to read CR LF line ends))"}},
        {"out of range: placed after the number", "2147483648\n", text_io::IN_FILE, get_once,
         {&failures::DATA_ERROR, data, 1, 11, 0, "number out of range"}},
        {"a sign and the end of the line", "+\n", text_io::IN_FILE, get_once,
         {&failures::DATA_ERROR, data, 1, 2, 0, "unexpected end of line"}},
        {"loaded text the number did not use", "16#\n", text_io::IN_FILE, get_once,
         {&failures::DATA_ERROR, data, 1, 3, 0, "unexpected '#'"}},
        {"the end of input", "5\n", text_io::IN_FILE, get_twice,
         {&failures::END_ERROR, data, 2, 1, 0, "end of input"}},
        {"a read of an output file", "", text_io::OUT_FILE, get_once,
         {&failures::MODE_ERROR, data, 1, 1, 0, "file open for writing, not reading"}},
        {"a column past the line length", "", text_io::OUT_FILE,
         [](file_type file) {
             text_io::set_line_length(file, 5);
             text_io::set_col(file, 7);
         },
         {&failures::LAYOUT_ERROR, data, 1, 1, 0, "set_col past the line length of the file"}},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.what);
        write_file(data, each.content);
        text_io::text_file file;
        file.open(each.mode, data);
        EXPECT_EQ(carried_by([&] { each.use(file.handle()); }), each.expected);
    }

    // A form refused: the message quotes it, the reason leaves it out, so
    // that the settings a form takes are said whole, however long it is.
    file_type unused = nullptr;
    EXPECT_EQ(carried_by([&] {
                  text_io::open(unused, text_io::IN_FILE, data,
                                "line_end=cr" + std::string(200, ' '));
              }),
              (carried{&failures::USE_ERROR, data, 0, 0, 0,
                       "cannot open the file: a form is buffering=full|line|none, "
                       "line_end=lf|crlf or both"}));

    // A write that the device refuses, as it comes.
    text_io::text_file full;
    full.open(text_io::OUT_FILE, "/dev/full", "buffering=none");
    EXPECT_EQ(carried_by([&] { text_io::put_line(full.handle(), "c"); }),
              (carried{&failures::DEVICE_ERROR, "/dev/full", 2, 1, 0, "could not write"}));
    // No file names nothing; a standard file that is not open (here, before
    // any start-up) is named, with no place.
    file_type nothing = nullptr;
    EXPECT_EQ(carried_by([&] { text_io::get(nothing); }),
              (carried{&failures::STATUS_ERROR, "", 0, 0, 0, "file not open"}));
    EXPECT_EQ(carried_by([&] { text_io::put(text_io::standard_output(), 'a'); }),
              (carried{&failures::STATUS_ERROR, "*stdout", 0, 0, 0, "file not open"}));
}

// A handler of std::exception takes a DATA_ERROR of a read, and its what()
// says why and where in plain words.
TEST_F(FilesByName, AStdExceptionHandlerTakesADataError) {
    const std::string data = folder / "data.txt";
    write_file(data, "12\n-x\n");
    text_io::text_file file;
    file.open(text_io::IN_FILE, data);
    std::int32_t item = 0;
    std::string what = "(not taken)";
    try {
        text_io::integer_text_io::get(file.handle(), item);
        text_io::integer_text_io::get(file.handle(), item);
    } catch (const std::exception& taken) {
        what = taken.what();
    }
    EXPECT_EQ(what, "unexpected 'x', at line 2, column 2 of \"" + data + "\"");
}

TEST(ReadFromAString, FailuresGiveThePositionAndTheReason) {
    std::int32_t item = 0;
    struct row {
        std::string_view text;
        carried expected;
    };
    const row rows[] = {
        {"  -x", {&failures::DATA_ERROR, "", 0, 0, 4, "unexpected 'x'"}},
        {"17#1#", {&failures::DATA_ERROR, "", 0, 0, 1, "base 17 is outside 2 to 16"}},
        {"1__0", {&failures::DATA_ERROR, "", 0, 0, 2, "'_' not followed by a digit"}},
        {" 99999999999", {&failures::DATA_ERROR, "", 0, 0, 2, "number out of range"}},
        {" \n", {&failures::END_ERROR, "", 0, 0, 0, "only blanks or nothing"}},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(std::string(each.text));
        EXPECT_EQ(carried_by([&] { text_io::integer_io<std::int32_t>::get(each.text, item); }),
                  each.expected);
    }
}
