// Files whose lines end with CR LF (the form "line_end=crlf"): every read
// sees one line mark where the file has CR LF, a CR alone stays a
// character, the counters count the pair once, and output writes the pair.
// And the line of the file, counted across pages, on input and output, in
// the counters and in the place a failure gives.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/files_by_name.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/layout.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_type;
using text_io::line_end;

// Runs `steps` on `file`, one letter an operation, and gives what each
// gave, separated by blanks:
//   g  get_line      the line, between quotes
//   e  end_of_line   "eol" or "more"
//   f  end_of_file   "eof" or "more"
//   s  skip_line     "skip"
//   k  skip_page     "page"
//   i  integer get   the value
//   a  look_ahead    the character between quotes, or "eol"
//   c  get           the character between quotes
//   p  where it stands: page.line.col/line in the file
// A failure ends the steps: "!" and its reason, then its place as p
// gives it.
std::string run_steps(file_type file, const std::string& steps) {
    std::string seen;
    try {
        for (const char step : steps) {
            if (!seen.empty())
                seen += ' ';
            switch (step) {
            case 'g': seen += '"' + visible(text_io::get_line(file)) + '"'; break;
            case 'e': seen += text_io::end_of_line(file) ? "eol" : "more"; break;
            case 'f': seen += text_io::end_of_file(file) ? "eof" : "more"; break;
            case 's': text_io::skip_line(file); seen += "skip"; break;
            case 'k': text_io::skip_page(file); seen += "page"; break;
            case 'i': {
                std::int32_t item = 0;
                text_io::integer_text_io::get(file, item);
                seen += std::to_string(item);
                break;
            }
            case 'a': {
                char next = 0;
                bool line_ends = false;
                text_io::look_ahead(file, next, line_ends);
                seen += line_ends ? std::string("eol") : '\'' + visible({&next, 1}) + '\'';
                break;
            }
            case 'c': {
                const char got = text_io::get(file);
                seen += '\'' + visible({&got, 1}) + '\'';
                break;
            }
            case 'p':
                seen += std::to_string(text_io::page(file)) + '.' +
                        std::to_string(text_io::line(file)) + '.' +
                        std::to_string(text_io::col(file)) + '/' +
                        std::to_string(text_io::line_in_file(file));
                break;
            default: ADD_FAILURE() << "no step " << step;
            }
        }
    } catch (const failures::failure& taken) {
        seen += '!' + std::string(taken.reason()) + ' ' + std::to_string(taken.page()) + '.' +
                std::to_string(taken.line_in_page()) + '.' + std::to_string(taken.col()) + '/' +
                std::to_string(taken.line());
    }
    return seen;
}

struct reading_case {
    const char* name;
    std::string input;
    on where;
    line_end ends;
    std::string steps;
    std::string seen;
};

// Reads each case on each kind of stream it names, its steps against what
// they should see.
void read_each(std::span<const reading_case> cases) {
    for (const reading_case& row : cases) {
        for (const stream_kind kind : kinds(row.where)) {
            SCOPED_TRACE(testing::Message() << row.name << ": \"" << visible(row.input) << "\", "
                                            << kind_name(kind));
            text_file file(row.input, kind);
            file.record.line_ends = row.ends;
            EXPECT_EQ(run_steps(&file.record, row.steps), row.seen);
        }
    }
}

const std::string hint = R"( (open with "line_end=crlf" to read CR LF line ends))";

TEST(LineEnds, CrLfReadsAsOneLineMarkEverywhere) {
    const reading_case cases[] = {
        {"get_line drops the CR", "ab\r\ncd\r\n", on::both, line_end::crlf, "gpgpf",
         R"("ab" 1.2.1/2 "cd" 1.3.1/3 eof)"},
        {"end_of_line at the CR", "ab\r\nc", on::both, line_end::crlf, "ccepcp",
         "'a' 'b' eol 1.1.3/1 'c' 1.2.2/2"},
        {"skip_line passes both", "ab\r\nc\r\n", on::both, line_end::crlf, "cspgp",
         R"('a' skip 1.2.1/2 "c" 1.3.1/3)"},
        {"a number ends at the CR", "12\r\n34\r\n", on::both, line_end::crlf, "ipipi",
         "12 1.1.3/1 34 1.2.3/2 !end of input 1.3.1/3"},
        {"look_ahead sees the line's end", "\r\nx", on::both, line_end::crlf, "apcp",
         "eol 1.1.1/1 'x' 1.2.2/2"},
        {"empty lines of CR LF", "\r\n\r\n7", on::both, line_end::crlf, "ggip",
         R"("" "" 7 1.3.2/3)"},
        {"a lone CR is a character", "a\rb\r\n", on::both, line_end::crlf, "gp",
         R"("a\rb" 1.2.1/2)"},
        {"and is looked at as one", "a\rb", on::both, line_end::crlf, "caecep",
         R"('a' '\r' more '\r' more 1.1.3/1)"},
        {"a number ends at a lone CR, which the next read refuses", "12\r34", on::both,
         line_end::crlf, "ii", "12 !unexpected carriage return 1.1.3/1"},
        {"CR CR LF: the first CR is a character", "a\r\r\nb", on::both, line_end::crlf, "gaegp",
         R"("a\r" 'b' more "b" 1.3.1/3)"},
        {"CR at the end of the input", "ab\r", on::both, line_end::crlf, "gpf",
         R"("ab\r" 1.2.1/2 eof)"},
        {"CR at the end, looked at", "ab\r", on::both, line_end::crlf, "ccaecef",
         R"('a' 'b' '\r' more '\r' eol eof)"},
        {"end_of_file past a last CR LF", "a\r\n", on::both, line_end::crlf, "cf", "'a' eof"},
        {"but not past an empty line", "a\r\n\r\n", on::both, line_end::crlf, "cf", "'a' more"},
        {"a page mark after CR LF ends the page alone", "a\r\n\fb\r\n", on::disk,
         line_end::crlf, "gpgpf", R"("a" 1.2.1/2 "b" 2.2.1/3 eof)"},
        {"the skip before a number passes CR LF and page marks", "1\r\n\r\n\f 2\r\n", on::disk,
         line_end::crlf, "iip", "1 2 2.1.3/3"},
        {"LF alone still ends a line", "a\nb\r\n", on::both, line_end::crlf, "gg",
         R"("a" "b")"},
        {"without the option the CR is the line's", "ab\r\n", on::both, line_end::lf, "gp",
         R"("ab\r" 1.2.1/2)"},
        {"and a number refuses it, saying how to read it", "12\r\n", on::both, line_end::lf,
         "ii", "12 !unexpected carriage return" + hint + " 1.1.3/1"},
    };
    read_each(cases);
}

// A CR at the very end of what the stream's buffer holds, its LF the first
// byte of the next fill, for the buffers a pipe (4 KiB) and a file opened
// by name (64 KiB) are read with: get_line's copy of runs from the buffer
// stops at the CR, and the read of one character joins it with the LF.
TEST(LineEnds, CrLfSplitAcrossTheStreamBuffer) {
    for (const std::size_t before : {4094u, 4095u, 4096u, 65534u, 65535u, 65536u}) {
        SCOPED_TRACE(testing::Message() << before << " characters before the CR");
        const std::string head(before, 'x');
        const std::string content = head + "\r\n" + "1\r\n";
        const std::string expected = '"' + head + "\" 1 !end of input 1.3.1/3";
        if (content.size() < 65536) {
            text_file piped(content, stream_kind::pipe);
            piped.record.line_ends = line_end::crlf;
            EXPECT_EQ(run_steps(&piped.record, "gii"), expected);
        }
        const std::string path = testing::TempDir() + "crlf_split.txt";
        std::FILE* raw = std::fopen(path.c_str(), "wb");
        ASSERT_NE(raw, nullptr);
        std::fwrite(content.data(), 1, content.size(), raw);
        std::fclose(raw);
        file_type file = nullptr;
        text_io::open(file, text_io::IN_FILE, path, "line_end=crlf");
        EXPECT_EQ(run_steps(file, "gii"), expected);
        text_io::close(file);
        std::remove(path.c_str());
    }
}

// The line of the file goes on across pages: each line mark, and a page
// mark that ends a line; one right after a line mark ends the page alone.
TEST(LineInFile, CountsTheLinesOfEveryPageOnInput) {
    const reading_case cases[] = {
        {"a page mark after a line mark", "1\n2\n3\n4\n\f5\n6\nx\n", on::disk, line_end::lf,
         "iiiiiii", "1 2 3 4 5 6 !unexpected 'x' 2.3.1/7"},
        {"from a pipe an FF is a character", "1\n\f2\n", on::pipe, line_end::lf, "ii",
         "1 !unexpected form feed 1.2.1/2"},
        {"a page mark that ends a line", "a\fb\n", on::disk, line_end::lf, "gpgp",
         R"("a" 2.1.1/2 "b" 2.2.1/3)"},
        {"an empty page has a line", "a\n\f\fb\n", on::disk, line_end::lf, "gggp",
         R"("a" "" "b" 3.2.1/4)"},
        {"and so has an empty first page", "\fb\n", on::disk, line_end::lf, "ggp",
         R"("" "b" 2.2.1/3)"},
        {"skip_page counts the lines it passes", "a\nb\nc\fd\n", on::disk, line_end::lf,
         "ckpgp", R"('a' page 2.1.1/4 "d" 2.2.1/5)"},
        {"skip_page right after a line mark", "a\n\fb\n", on::disk, line_end::lf, "gkpgp",
         R"("a" page 2.1.1/2 "b" 2.2.1/3)"},
        {"skip_page to the end of a last line without a mark", "a\nb", on::disk, line_end::lf,
         "kp", "page 2.1.1/3"},
        {"skip_line past page marks", "a\fb\n\n\fc", on::disk, line_end::lf, "sssp",
         "skip skip skip 2.3.1/4"},
        {"a failed skip_line takes its page marks off again", "a\n\f\f", on::disk,
         line_end::lf, "gss", R"("a" skip !end of input 3.1.1/3)"},
        {"a failed get_line too", "a\n\f", on::disk, line_end::lf, "gg",
         R"("a" !end of input 1.2.1/2)"},
        {"CR LF before a page mark and after it", "1\r\n\f\r\n2\r\nx", on::disk,
         line_end::crlf, "iii", "1 2 !unexpected 'x' 2.3.1/4"},
    };
    read_each(cases);
}

struct writing_case {
    const char* name;
    line_end ends;
    std::function<void(file_type)> write;
    std::string bytes;
    std::string where;  // as the step p gives it
};

// On output the line of the file counts the line marks written, the page
// marks beside them; a file whose lines end with CR LF writes each mark as
// the pair, whichever operation writes it, and counts it once.
TEST(LineInFile, CountsWhatWasWrittenCrLfAsOneMark) {
    using text_io::new_line;
    using text_io::new_page;
    using text_io::put;
    using text_io::put_line;
    const writing_case cases[] = {
        {"lines across a page mark", line_end::lf,
         [](file_type f) { put_line(f, "a"); put_line(f, "b"); new_page(f); put_line(f, "c"); },
         "a\nb\n\fc\n", "2.2.1/4"},
        {"new_page ends an open line and gives an empty page a line", line_end::lf,
         [](file_type f) { put(f, "a"); new_page(f); new_page(f); },
         "a\n\f\n\f", "3.1.1/3"},
        {"a bounded page", line_end::lf,
         [](file_type f) { text_io::set_page_length(f, 2); put_line(f, "a"); new_line(f, 2); },
         "a\n\n\f\n", "2.2.1/4"},
        {"put_line, new_line and new_page write CR LF", line_end::crlf,
         [](file_type f) { put_line(f, "a"); new_line(f, 2); put(f, "b"); new_page(f); },
         "a\r\n\r\n\r\nb\r\n\f", "2.1.1/5"},
        {"a bounded line and page", line_end::crlf,
         [](file_type f) {
             text_io::set_line_length(f, 2);
             text_io::set_page_length(f, 2);
             put(f, "abc");
             put_line(f, "d");
         },
         "ab\r\ncd\r\n\f", "2.1.1/3"},
        {"a number that does not fit the line", line_end::crlf,
         [](file_type f) {
             text_io::set_line_length(f, 3);
             put(f, "ab");
             text_io::integer_text_io::put(f, 42, 0);
         },
         "ab\r\n42", "1.2.3/2"},
        {"set_col and set_line", line_end::crlf,
         [](file_type f) { put(f, "ab"); text_io::set_col(f, 2); text_io::set_line(f, 3); },
         "ab\r\n \r\n", "1.3.1/3"},
    };
    for (const writing_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(text_io::OUT_FILE);
        file.record.line_ends = row.ends;
        row.write(&file.record);
        EXPECT_EQ(visible(file.contents()), visible(row.bytes));
        EXPECT_EQ(run_steps(&file.record, "p"), row.where);
    }
}

// The form names the line ends, alone or beside the buffering; form(file)
// gives it back; the file written with it reads back line for line, and
// close ends its last line with CR LF too.
TEST(LineEnds, TheFormAsksForThem) {
    const std::string path = testing::TempDir() + "crlf_form.txt";
    for (const char* form : {"line_end=crlf", "buffering=line,line_end=crlf",
                             "line_end=crlf,buffering=none"}) {
        SCOPED_TRACE(form);
        file_type out = nullptr;
        text_io::create(out, text_io::OUT_FILE, path, form);
        EXPECT_EQ(text_io::form(out), form);
        text_io::put_line(out, "12");
        text_io::put(out, "34");
        text_io::close(out);
        file_type in = nullptr;
        text_io::open(in, text_io::IN_FILE, path, form);
        EXPECT_EQ(run_steps(in, "gipf"), R"("12" 34 1.2.3/2 eof)");
        text_io::close(in);
        text_io::open(in, text_io::IN_FILE, path, "line_end=lf");
        const std::string first = text_io::get_line(in);
        EXPECT_EQ(visible(first + text_io::get_line(in)), visible("12\r34\r"));
        text_io::close(in);
    }
    std::remove(path.c_str());
}

TEST(LineEnds, AFormNotUnderstoodIsRefused) {
    const std::string path = testing::TempDir() + "crlf_refused.txt";
    for (const char* form : {"line_end=cr", "line_end=crlf,", ",line_end=crlf",
                             "line_end=lf,line_end=crlf", "buffering=line,buffering=none",
                             "line_end=crlf;buffering=line"}) {
        SCOPED_TRACE(form);
        file_type file = nullptr;
        const raised_failure seen = raised([&] { text_io::create(file, text_io::OUT_FILE, path, form); });
        EXPECT_EQ(seen.kind, &failures::USE_ERROR) << seen;
        EXPECT_EQ(file, nullptr);
    }
}

// Every LF of a text made CR LF, read with CR LF line ends, reads as the
// text itself with LF line ends: the same values, lines, characters and
// failures, and the same counters after every read, since a CR LF is one
// mark (and a CR that stood before an LF is still a CR before a mark).
// Only the reason of an unexpected CR differs: a file read with LF line
// ends says how to read CR LF. The texts are the integer reader's fuzz
// seeds, read as its fuzzer reads them: byte 0 bit 0 a disk file (else a
// pipe), bit 2 fields of the width in byte 1; the rest the file.
std::string with_crlf(std::string_view text) {
    std::string made;
    for (const char c : text) {
        if (c == '\n')
            made += '\r';
        made += c;
    }
    return made;
}

// The reads of one file, as text: the integer reads (after a DATA_ERROR one
// character, as the dialogue recovers; the end of the input ends them),
// then, on a fresh file, every line, then every character.
std::string reads_of(const std::string& content, stream_kind kind, line_end ends, int width) {
    const auto where = [](file_type file) {
        return ' ' + std::to_string(file->page) + '.' + std::to_string(file->line) + '.' +
               std::to_string(file->col) + '/' + std::to_string(file->line_in_file);
    };
    const auto failed = [](const failures::failure& taken) {
        std::string reason(taken.reason());
        if (const std::size_t at = reason.find(hint); at != std::string::npos)
            reason.erase(at, hint.size());
        return '!' + std::string(taken.name()) + ' ' + std::string(taken.message()) + ' ' +
               reason + ' ' + std::to_string(taken.line()) + '.' + std::to_string(taken.col());
    };
    std::string seen;
    {
        text_file file(content, kind);
        file.record.line_ends = ends;
        for (int read = 0; read < 64; ++read) {
            try {
                std::int32_t item = 0;
                text_io::integer_text_io::get(&file.record, item, width);
                seen += std::to_string(item);
            } catch (const failures::failure_of<failures::DATA_ERROR>& taken) {
                seen += failed(taken);
                try {
                    seen += std::to_string(text_io::get(&file.record));
                } catch (const failures::failure& again) {
                    seen += failed(again);
                    break;
                }
            } catch (const failures::failure& taken) {
                seen += failed(taken);
                break;
            }
            seen += where(&file.record) + '\n';
        }
    }
    {
        text_file file(content, kind);
        file.record.line_ends = ends;
        while (!text_io::end_of_file(&file.record))
            seen += visible(text_io::get_line(&file.record)) + where(&file.record) + '\n';
    }
    {
        text_file file(content, kind);
        file.record.line_ends = ends;
        try {
            for (;;) {
                bool line_ends = false;
                char next = 0;
                text_io::look_ahead(&file.record, next, line_ends);
                seen += std::to_string(text_io::get(&file.record)) + (line_ends ? "$" : "") +
                        where(&file.record) + '\n';
            }
        } catch (const failures::failure& taken) {
            seen += failed(taken);
        }
    }
    return seen;
}

TEST(LineEnds, AnyTextMadeCrLfReadsAsItself) {
    const std::filesystem::path seeds = INTEGER_READER_SEEDS;
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(seeds))
        names.push_back(entry.path());
    ASSERT_FALSE(names.empty());
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
        std::ifstream in(name, std::ios::binary);
        const std::string seed((std::istreambuf_iterator<char>(in)), {});
        if (seed.size() < 2)
            continue;
        const auto setup = static_cast<unsigned char>(seed[0]);
        const int width = (setup & 4) != 0 ? static_cast<unsigned char>(seed[1]) : 0;
        const std::string text = seed.substr(2);
        const std::string made = with_crlf(text);
        // A pipe takes the whole text before it is read: 64 KiB at most.
        const stream_kind kind =
            (setup & 1) != 0 || made.size() >= 65536 ? stream_kind::disk : stream_kind::pipe;
        SCOPED_TRACE(testing::Message() << name.filename() << ", " << kind_name(kind)
                                        << ", width " << width << ": \""
                                        << visible(text, 80) << "\"");
        const std::string as_lf = reads_of(text, kind, line_end::lf, width);
        const std::string as_crlf = reads_of(made, kind, line_end::crlf, width);
        ASSERT_EQ(as_crlf, as_lf);
    }
}

}  // namespace
