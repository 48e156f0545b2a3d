// Closing files: terminate_line, close and the clean-up's finalize, on text
// file records of the test's own.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using text_io::count;

// The three counters are put into the record before the call. `written` is all that the stream
// must hold after it, and an empty `written` also means that the counters must stay as they were.
struct terminate_case {
    file_mode mode;
    count page;
    count line;
    count col;
    std::string written;
};

TEST(TerminateLine, EndsAnOpenLineOrAnEmptyOutputFile) {
    const terminate_case cases[] = {
        {file_mode::OUT_FILE, 1, 1, 4, "\n"},
        {file_mode::OUT_FILE, 1, 1, 2, "\n"},
        {file_mode::APPEND_FILE, 1, 1, 4, "\n"},
        {file_mode::INOUT_FILE, 1, 3, 4, "\n"},
        {file_mode::IN_FILE, 1, 1, 4, ""},
        {file_mode::OUT_FILE, 1, 1, 1, "\n"},  // never written
        {file_mode::OUT_FILE, 1, 2, 1, ""},
        {file_mode::OUT_FILE, 2, 1, 1, ""},
        {file_mode::APPEND_FILE, 1, 1, 1, ""},
        {file_mode::INOUT_FILE, 1, 1, 1, ""},
    };
    for (const terminate_case& row : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(row.mode) << ", page "
                                        << row.page << ", line " << row.line << ", col "
                                        << row.col);
        text_file file(row.mode);
        // The counters are set by hand and nothing is put, so whatever the stream holds afterwards
        // came from terminate_line.
        file.record.page = row.page;
        file.record.line = row.line;
        file.record.col = row.col;
        text_io::terminate_line(file.handle());
        EXPECT_EQ(file.contents(), row.written);
        const bool ended = !row.written.empty();
        EXPECT_EQ(file.record.line, ended ? row.line + 1 : row.line);
        EXPECT_EQ(file.record.col, ended ? 1 : row.col);
    }
}

// Chains the three files so that `newest` is the head.
void chain(text_file& oldest, text_file& middle, text_file& newest) {
    // chain_file puts a file in front of those already chained, so the order of these calls
    // matters: the chain reads newest, middle, oldest.
    text_io::file_io::chain_file(oldest.handle());
    text_io::file_io::chain_file(middle.handle());
    text_io::file_io::chain_file(newest.handle());
}

// The files of the chain, head first, each checked against its neighbours'
// back links.
std::vector<const text_io::file_io::AFCB*> chain_now() {
    std::vector<const text_io::file_io::AFCB*> files;
    // Starting from null makes the first check demand that the head has no back link. A wrong link
    // fails the test but does not stop the walk.
    const text_io::file_io::AFCB* previous = nullptr;
    for (const text_io::file_io::AFCB* file = text_io::file_io::open_files; file != nullptr; file = file->next_open) {
        EXPECT_EQ(file->prev_open, previous);
        files.push_back(file);
        previous = file;
    }
    return files;
}

TEST(Close, UnchainsTheFileWhereverItIs) {
    // The index runs from the oldest file to the newest, against the order of the chain: 0 closes
    // the tail, 1 the middle and 2 the head, three different cases of unlinking.
    for (int closed = 0; closed < 3; ++closed) {
        SCOPED_TRACE(testing::Message() << "closing file " << closed << " of a, b, c");
        text_file a(file_mode::OUT_FILE);
        text_file b(file_mode::OUT_FILE);
        text_file c(file_mode::OUT_FILE);
        chain(a, b, c);
        const std::vector<const text_io::file_io::AFCB*> chained{&c.record, &b.record, &a.record};
        ASSERT_EQ(chain_now(), chained);
        text_file* files[] = {&a, &b, &c};
        // close sets the pointer it is given to null. Passing a copy lets the test see that, while
        // the record stays reachable through its text_file.
        text_io::file_io::AFCB* handle = files[closed]->handle();
        text_io::file_io::close(handle);
        EXPECT_EQ(handle, nullptr);
        // The expected rest is built in chain order. With b closed it is c, a, and chain_now then
        // also checks that a points back to c.
        std::vector<const text_io::file_io::AFCB*> left;
        for (text_file* file : {&c, &b, &a})
            if (file != files[closed])
                left.push_back(&file->record);
        EXPECT_EQ(chain_now(), left);
        // The chain is global, so the two files left are closed here and the next round starts
        // with an empty one.
        text_io::file_io::finalize();
        EXPECT_EQ(text_io::file_io::open_files, nullptr);
    }
}

// Records of the caller's own, over streams of theirs: closing one that was
// never chained, ending one that is chained, a failed fopen, and opening a
// record again.
TEST(OwnRecords, NeverLeaveTheChainBroken) {
    // These two stay chained throughout, as the neighbours that a wrong unlinking of `own` would
    // cut off.
    text_file a(file_mode::OUT_FILE);
    text_file b(file_mode::OUT_FILE);
    text_io::file_io::chain_file(&a.record);
    text_io::file_io::chain_file(&b.record);
    const std::vector<const text_io::file_io::AFCB*> chained{&b.record, &a.record};
    {
        // Never chained: closing it ends its line and leaves the chain be.
        text_file own(file_mode::OUT_FILE);
        // Leaves the column at 2, so the close has a line to end.
        text_io::put(own.handle(), "x");
        text_io::file_io::AFCB* handle = own.handle();
        text_io::file_io::close(handle);
        EXPECT_EQ(own.contents(), "x\n");
        EXPECT_EQ(chain_now(), chained);
    }
    {
        // Chained, then ended without a close: it leaves the chain as it ends.
        text_file own(file_mode::OUT_FILE);
        // `own` becomes the head, so its end must make b the head again and clear b's back link.
        // Otherwise the chain would point at a record that no longer exists.
        text_io::file_io::chain_file(&own.record);
        EXPECT_EQ(chain_now().size(), 3u);
    }
    EXPECT_EQ(chain_now(), chained);
    text_io::file_io::finalize();
    EXPECT_EQ(text_io::file_io::open_files, nullptr);
}

TEST(OwnRecords, ANullStreamGivesARecordThatIsNotOpen) {
    // fopen returns null for a path that does not exist, and the constructor accepts that without
    // raising. The failure comes only with the first use.
    text_io::Text_AFCB none(std::fopen("/nonexistent/file", "r"), file_mode::IN_FILE);
    EXPECT_EQ(raised([&] { text_io::get(&none); }), failure(failures::STATUS_ERROR, "s-fileio:174"));
    // attach refuses only a record that is already open, so a null stream is taken without a
    // failure and the record stays not open.
    none.attach(nullptr);
    EXPECT_FALSE(text_io::file_io::is_open(&none));
}

TEST(OwnRecords, AttachOpensOnlyARecordThatIsNotOpen) {
    text_file first(file_mode::OUT_FILE);
    text_file second(file_mode::OUT_FILE);
    // The check comes before attach stores the new stream, so a refusal changes nothing in the
    // record.
    EXPECT_EQ(raised([&] { first.record.attach(second.record.stream); }),
              failure(failures::STATUS_ERROR, "attach to a file that is open"));
    // A line length of 5 leaves room for "ab", so the put does not break the line. It is set to a
    // value other than 0 so that the later check can tell that attach cleared it.
    first.record.line_length = 5;
    first.record.page_length = 3;
    text_io::put(first.handle(), "ab");
    text_io::file_io::AFCB* handle = first.handle();
    text_io::file_io::close(handle);
    // The refused attach left the record on its own stream.
    EXPECT_EQ(first.contents(), "ab\n");
    EXPECT_EQ(second.contents(), "");
    // The close made the record not open, so the same call that was refused above now succeeds.
    first.record.attach(second.record.stream);
    // The put and the line end had moved the column and the line, and attach sets all three
    // counters back to 1.
    EXPECT_EQ(position_of(first.record), (position{1, 1, 1}));
    EXPECT_EQ(first.record.line_length, 0);
    EXPECT_EQ(first.record.page_length, 0);
}

TEST(Close, EndsTheOpenLineAndLeavesTheCurrentFiles) {
    text_file output(file_mode::OUT_FILE);
    text_file input(file_mode::IN_FILE, "rest");
    // The guards are declared after the files, so they end first and the current files are put
    // back before the records go.
    const current_file current_out(text_io::current_out, output.handle());
    const current_file current_in(text_io::current_in, input.handle());
    text_io::put(output.handle(), "abc");
    text_io::file_io::chain_file(input.handle());
    text_io::file_io::chain_file(output.handle());

    text_io::file_io::AFCB* handle = output.handle();
    text_io::file_io::close(handle);
    // Only the current file that was closed is cleared; the current input is another file and
    // stays.
    EXPECT_EQ(text_io::current_out, nullptr);
    EXPECT_EQ(text_io::current_in, input.handle());
    EXPECT_EQ(output.contents(), "abc\n");

    // The platform stream stays open, where the input left it; the record
    // is not open any more.
    const runtime::platform::stream input_stream = input.record.stream;
    handle = input.handle();
    text_io::file_io::close(handle);
    EXPECT_EQ(text_io::current_in, nullptr);
    // Reading the first character of "rest" shows that the close neither closed the stream nor
    // moved it.
    EXPECT_EQ(std::fgetc(input_stream), 'r');
    EXPECT_EQ(raised([&] { text_io::getc(input.handle()); }),
              failure(failures::STATUS_ERROR, "s-fileio:174"));

    // `handle` is null since the close before, and closing null raises instead of passing
    // silently.
    EXPECT_EQ(raised([&] { text_io::file_io::close(handle); }),
              failure(failures::STATUS_ERROR, "s-fileio:163"));
}

// finalize closes from the head: the newest file's line is ended first.
TEST(Finalize, ClosesEveryFileHeadFirst) {
    text_file oldest(file_mode::OUT_FILE);
    text_file middle(file_mode::OUT_FILE);
    text_file newest(file_mode::OUT_FILE);
    // Each file is left with an open line, so closing it must write exactly one line end.
    for (text_file* file : {&oldest, &middle, &newest})
        text_io::put(file->handle(), "open");
    chain(oldest, middle, newest);
    // Collected before finalize, while the records still hold their streams.
    const std::vector<runtime::platform::stream> head_first{newest.record.stream, middle.record.stream,
                                                   oldest.record.stream};
    {
        // Set up after the puts, so it sees only the line ends. One character write for each file
        // makes the list of streams the order of closing.
        recording_platform seam;
        text_io::file_io::finalize();
        EXPECT_EQ(recording_platform::state().character_writes, head_first);
    }
    EXPECT_EQ(text_io::file_io::open_files, nullptr);
    for (text_file* file : {&oldest, &middle, &newest})
        EXPECT_EQ(file->contents(), "open\n");
}

// A failed close stops the clean-up: its failure goes on, and that file and
// the older ones stay chained.
TEST(Finalize, AFailedCloseGoesOnToTheCaller) {
    text_file oldest(file_mode::OUT_FILE);
    text_file newest(file_mode::OUT_FILE);
    text_io::put(oldest.handle(), "open");
    text_io::put(newest.handle(), "open");
    text_io::file_io::chain_file(oldest.handle());
    text_io::file_io::chain_file(newest.handle());
    {
        recording_platform seam;
        // The line end of the newest file is the first character write, so finalize fails there
        // and never gets to the older one.
        recording_platform::state().fail_fputc = true;
        EXPECT_EQ(raised([] { text_io::file_io::finalize(); }),
                  failure(failures::DEVICE_ERROR, "a-textio:1194"));
    }
    // The newest file is still chained although its close had begun: a file may leave the chain
    // only after its line end is written, or a second attempt would miss it.
    EXPECT_EQ(chain_now(), (std::vector<const text_io::file_io::AFCB*>{&newest.record, &oldest.record}));
    // The platform works again once the seam has ended. The failed line end left the line open, so
    // this attempt writes it, once for each file.
    text_io::file_io::finalize();
    EXPECT_EQ(text_io::file_io::open_files, nullptr);
    EXPECT_EQ(oldest.contents(), "open\n");
    EXPECT_EQ(newest.contents(), "open\n");
}

}  // namespace
