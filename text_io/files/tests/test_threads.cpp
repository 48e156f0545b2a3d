// Text files used by several threads at once: each operation is whole, a
// file_lock keeps several together, the counters stay right, and the chain
// of open files holds while threads open, close and delete files of their
// own. Each test runs in a child process, whose standard output is a pipe.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "failures/end_of_run.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/sanitized_build.hpp"
#include "text_io/file_io.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

namespace fs = std::filesystem;
using text_io::file_type;

void start_up() {
    failures::start();
    text_io::open_standard_files();
}

int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

int chained_files() {
    int count = 0;
    for (auto* file = text_io::file_io::open_files; file != nullptr; file = file->next_open)
        ++count;
    return count;
}

// The lines of `text` that do not read "<who> <number>", or whose numbers
// do not run 0, 1, 2... for each <who> of `writers`, each up to `lines`;
// empty when every line is whole and every writer's are all there, in order.
std::string out_of_order(std::string_view text, const std::vector<std::string>& writers,
                         int lines) {
    std::vector<int> next(writers.size(), 0);
    std::string wrong;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        const std::string_view line = text.substr(start, end - start);
        bool known = false;
        for (std::size_t who = 0; who < writers.size() && !known; ++who) {
            const std::string expected = writers[who] + " " + std::to_string(next[who]);
            if (line == expected) {
                ++next[who];
                known = true;
            }
        }
        if (!known && wrong.size() < 400)
            wrong.append("\"").append(line).append("\" ");
    }
    if (start != text.size())
        wrong += "an open last line ";
    for (std::size_t who = 0; who < writers.size(); ++who)
        if (next[who] != lines)
            wrong += writers[who] + ": " + std::to_string(next[who]) + " lines ";
    return wrong;
}

// Eight threads write 10,000 numbered lines each to standard output: half
// with one put_line per line, half with a line made of five operations
// kept together by a file_lock. Every line comes whole, each thread's in
// its order, and the counters of standard output count them all.
TEST(Threads, LinesOfEightThreadsComeWholeAndInOrder) {
    constexpr int writers = 8;
    constexpr int lines = 10'000;
    std::vector<std::string> names;
    for (int writer = 0; writer < writers; ++writer)
        names.push_back("thread " + std::to_string(writer) + " line");
    const auto result = test_support::run_in_child([&] {
        start_up();
        const file_type out = text_io::standard_output();
        std::vector<std::thread> threads;
        for (int writer = 0; writer < writers; ++writer)
            threads.emplace_back([&, writer] {
                for (int line = 0; line < lines; ++line) {
                    if (writer % 2 == 0) {
                        text_io::put_line(out, names[static_cast<std::size_t>(writer)] + " " +
                                                   std::to_string(line));
                        continue;
                    }
                    const text_io::file_lock held(out);
                    text_io::put(out, "thread ");
                    text_io::integer_text_io::put(out, writer, 0);
                    text_io::put(out, " line ");
                    text_io::integer_text_io::put(out, line, 0);
                    text_io::new_line(out);
                }
            });
        for (auto& thread : threads)
            thread.join();
        const bool counted = text_io::line(out) == writers * lines + 1 && text_io::col(out) == 1;
        text_io::file_io::finalize();
        return counted ? 0 : 3;
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(out_of_order(result.out, names, lines), "");
}

// Four threads each make 2,000 files of their own (named, temporary, and
// owned by a text_file), write them, read one back, close and delete them,
// while the main thread writes to standard output. The chain of open files
// ends with the standard files alone, no descriptor is left open and no
// file is left behind; main's lines are whole.
TEST(Threads, FilesOfFourThreadsComeAndGoWhileMainWrites) {
    constexpr int workers = 4;
    constexpr int rounds = 2'000;
    char pattern[] = "/tmp/text_threads_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    int lines_written = 0;
    // Far beyond the few seconds it takes, for a checker that runs it many
    // times slower.
    test_support::child_options options;
    options.timeout_seconds = 600;
    const auto result = test_support::run_in_child([&] {
        ::setenv("TMPDIR", folder.c_str(), 1);
        start_up();
        const int descriptors_before = open_descriptors();
        std::atomic<int> working{workers};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int worker = 0; worker < workers; ++worker)
            threads.emplace_back([&, worker] {
                for (int round = 0; round < rounds; ++round) {
                    const std::string name =
                        folder + "/" + std::to_string(worker) + "_" + std::to_string(round);
                    switch (round % 3) {
                    case 0: {
                        file_type file = nullptr;
                        text_io::create(file, text_io::OUT_FILE, name);
                        text_io::put_line(file, name);
                        text_io::close(file);
                        text_io::open(file, text_io::IN_FILE, name);
                        if (text_io::get_line(file) != name)
                            ++wrong;
                        text_io::delete_file(file);
                        break;
                    }
                    case 1: {
                        text_io::text_file temporary;
                        temporary.create();
                        text_io::put_line(temporary.handle(), name);
                        temporary.close();
                        break;
                    }
                    default: {
                        text_io::text_file owned;
                        owned.create(text_io::OUT_FILE, name);
                        text_io::put(owned.handle(), name);
                        file_type file = owned.handle();
                        text_io::delete_file(file);
                        break;
                    }
                    }
                }
                --working;
            });
        int line = 0;
        while (working.load() > 0) {
            text_io::put_line(text_io::standard_output(), "main " + std::to_string(line++));
            if (line % 64 == 0)
                std::this_thread::yield();
        }
        for (auto& thread : threads)
            thread.join();
        test_support::write_all(2, std::to_string(line));
        const bool clean = wrong.load() == 0 && chained_files() == 3 &&
                           open_descriptors() == descriptors_before;
        text_io::file_io::finalize();
        return clean ? 0 : 3;
    }, options);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    fs::remove_all(folder);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(left, std::vector<std::string>{});
    lines_written = std::atoi(result.err.c_str());
    EXPECT_GT(lines_written, 0);
    EXPECT_EQ(out_of_order(result.out, {"main"}, lines_written), "");
}

// Writing standard error writes out standard output first, and so does a
// read that may wait; neither waits for a thread that holds standard output
// (a file_lock around a line, a question and its answer) and waits for
// the file they hold. Two such threads end, rather than wait for each
// other for ever (the child would be killed at its time limit). A fork
// while a file_lock holds standard output leaves its lock free in the
// child, where the file_lock's end lets go of nothing.
TEST(Threads, HoldersOfStandardOutputNeverWaitForever) {
    const struct {
        const char* name;
        void (*holder)(file_type out, file_type err, file_type in);
        void (*other)(file_type err, file_type in);
    } cases[] = {
        {"a line held around a warning, beside a writer of warnings",
         [](file_type out, file_type err, file_type) {
             for (int round = 0; round < 20'000; ++round) {
                 const text_io::file_lock held(out);
                 text_io::put(out, "result");
                 if (round % 7 == 0)
                     text_io::put_line(err, "warning");
                 text_io::new_line(out);
             }
         },
         [](file_type err, file_type) {
             for (int round = 0; round < 20'000; ++round)
                 text_io::put_line(err, "progress");
         }},
        {"a question held around its answer, beside a reader",
         [](file_type out, file_type, file_type in) {
             // Each line is asked for and read in one operation: between
             // end_of_file and get_line the other reader may take the last
             // line.
             std::string answer;
             for (int round = 0; round < 500; ++round) {
                 const text_io::file_lock held(out);
                 text_io::put(out, "name? ");
                 if (!text_io::read_line(in, answer))
                     return;
             }
         },
         [](file_type, file_type in) {
             std::string line;
             while (text_io::read_line(in, line)) {
             }
         }},
        {"a fork while a file_lock holds standard output",
         [](file_type out, file_type, file_type) {
             pid_t child = 0;
             {
                 const text_io::file_lock held(out);
                 text_io::put(out, "before the fork ");
                 text_io::flush(out);
                 child = ::fork();
             }
             if (child == 0) {
                 std::thread([out] { text_io::put_line(out, "the child's thread"); }).join();
                 text_io::flush(out);
                 ::_exit(0);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
         },
         [](file_type, file_type) {}},
    };
    std::string input;
    for (int line = 0; line < 2'000; ++line)
        input.append("n").append(std::to_string(line)).append("\n");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A sanitizer cannot follow a child of a process with threads that
        // starts a thread of its own: the thread sanitizer loses track of
        // it, and the address sanitizer's allocator may have been locked by
        // another thread of the parent at the fork, so that the child's
        // thread waits for ever on its first allocation.
        if (test_support::sanitized_build && std::string_view(row.name).find("fork") !=
                                                  std::string_view::npos)
            continue;
        test_support::child_options options;
        options.input = input;
        options.timeout_seconds = 10;
        const auto result = test_support::run_in_child(
            [&] {
                start_up();
                std::thread holder(row.holder, text_io::standard_output(),
                                   text_io::standard_error(), text_io::standard_input());
                std::thread other(row.other, text_io::standard_error(), text_io::standard_input());
                holder.join();
                other.join();
                text_io::file_io::finalize();
                return 0;
            },
            options);
        EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
    }
}

}  // namespace
