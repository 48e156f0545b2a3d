// Where lines and pages end, as a property of every text: the reading loops
// a program writes (get_line until end_of_file; read_line until it gives
// false; a range-for over lines; look_ahead, get and skip_line; get until
// end_of_line, then skip_line, with end_of_page asked after each line) read
// the same lines on the same pages, the three line reads leaving the same
// counters too, from random texts of letters, line marks and page marks, on
// a disk file and on a pipe; and a copy written back with put_line and
// new_page reads the same again.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::count;
using text_io::file_type;

// A line read, and the page it was on.
struct line_read {
    count page;
    std::string text;
    friend bool operator==(const line_read&, const line_read&) = default;
};

// What a loop read, or the failure that stopped it, or the first place
// where end_of_page disagreed with the pages of the lines; and where the
// counters stood after it.
struct reading {
    std::vector<line_read> lines;
    std::string trouble;
    position after;
    friend bool operator==(const reading&, const reading&) = default;
};

std::string shown(const reading& read) {
    std::ostringstream out;
    for (const line_read& line : read.lines)
        out << "[" << line.page << ":" << visible(line.text) << "]";
    if (!read.trouble.empty())
        out << " " << read.trouble;
    return out.str();
}

std::string shown_with_counters(const reading& read) {
    std::ostringstream out;
    out << shown(read) << " then page " << read.after.page << ", line " << read.after.line
        << ", col " << read.after.col;
    return out.str();
}

// The page of the line just read, from the counters after its end: a line
// that a page mark ended leaves the reader at line 1 of the next page;
// any other end leaves it on the line's own page, past line 1.
line_read just_read(file_type file, std::string text) {
    const count page = text_io::line(file) == 1 ? text_io::page(file) - 1 : text_io::page(file);
    return {page, std::move(text)};
}

// Runs `loop` on `file`, keeping what it read before a failure stopped it.
reading run(file_type file, const std::function<void(reading&)>& loop) {
    reading read;
    const raised_failure seen = raised([&] { loop(read); });
    if (seen != no_failure)
        read.trouble = seen.text();
    read.after = position_of(*file);
    return read;
}

reading by_get_line(file_type file) {
    return run(file, [&](reading& read) {
        while (!text_io::end_of_file(file)) {
            std::string text = text_io::get_line(file);
            read.lines.push_back(just_read(file, std::move(text)));
        }
    });
}

// read_line and lines run until they say no line is left, with no
// end_of_file before them; the loop's string and the range's keep their
// storage from line to line.
reading by_read_line(file_type file) {
    return run(file, [&](reading& read) {
        std::string text = "left from before";
        while (text_io::read_line(file, text))
            read.lines.push_back(just_read(file, text));
        if (!text.empty())
            read.trouble = "read_line gave false and left \"" + text + "\"";
    });
}

reading by_lines(file_type file) {
    return run(file, [&](reading& read) {
        for (const std::string_view text : text_io::lines(file))
            read.lines.push_back(just_read(file, std::string(text)));
    });
}

reading by_look_ahead(file_type file) {
    return run(file, [&](reading& read) {
        while (!text_io::end_of_file(file)) {
            std::string text;
            for (;;) {
                char next = '\0';
                bool line_ends = false;
                text_io::look_ahead(file, next, line_ends);
                if (line_ends)
                    break;
                const char taken = text_io::get(file);
                if (taken != next)
                    read.trouble = "get gave another character than look_ahead";
                text += taken;
            }
            text_io::skip_line(file);
            read.lines.push_back(just_read(file, std::move(text)));
        }
    });
}

// end_of_page, asked after each line, must say whether the next line is on
// a later page than the one the reader stands on (or there is none).
reading by_characters(file_type file) {
    return run(file, [&](reading& read) {
        std::optional<bool> page_ended;
        count standing_on = 1;
        while (!text_io::end_of_file(file)) {
            std::string text;
            while (!text_io::end_of_line(file))
                text += text_io::get(file);
            text_io::skip_line(file);
            line_read line = just_read(file, std::move(text));
            if (page_ended.has_value() && *page_ended != (line.page > standing_on) &&
                read.trouble.empty())
                read.trouble = "end_of_page said " + std::string(*page_ended ? "true" : "false") +
                               " before line " + std::to_string(read.lines.size() + 1);
            read.lines.push_back(std::move(line));
            page_ended = text_io::end_of_page(file);
            standing_on = text_io::page(file);
        }
        if (page_ended == false && read.trouble.empty())
            read.trouble = "end_of_page said false after the last line";
    });
}

// The lines written back, each on its page: new_page until the output is
// on the line's page, then put_line.
std::string written_back(const reading& read) {
    text_file copy(text_io::file_mode::OUT_FILE);
    count on_page = 1;
    for (const line_read& line : read.lines) {
        for (; on_page < line.page; ++on_page)
            text_io::new_page(copy.handle());
        text_io::put_line(copy.handle(), line.text);
    }
    return copy.contents();
}

std::string random_text(std::mt19937& random) {
    static constexpr char alphabet[] = {'a', 'b', '\n', '\f'};
    std::uniform_int_distribution<int> length(0, 10);
    std::uniform_int_distribution<int> pick(0, 3);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

// The texts every reader gets wrong first: page marks at the start, inside a
// line, after a line mark, doubled, and at the end.
const char* const chosen_texts[] = {
    "", "\f", "\n", "a", "a\n", "a\f", "a\n\f", "a\n\f\f", "a\n\n\f", "\fab\ncd\n",
    "ab\fcd\nef\n", "1\n2\n\f3\n4\n\f5\n", "a\n\fb\n", "a\f\nb", "\f\f\fa", "\n\n",
};

TEST(LinesAndPages, EveryReadingLoopReadsTheSame) {
    std::vector<std::string> texts(std::begin(chosen_texts), std::end(chosen_texts));
    std::mt19937 random(20261218);
    for (int made = 0; made < 3000; ++made)
        texts.push_back(random_text(random));
    for (const std::string& text : texts) {
        for (const stream_kind kind : {stream_kind::disk, stream_kind::pipe}) {
            text_file first(text, kind);
            const reading lines = by_get_line(first.handle());
            text_file by_string(text, kind);
            const reading into_string = by_read_line(by_string.handle());
            text_file by_range(text, kind);
            const reading ranged = by_lines(by_range.handle());
            text_file second(text, kind);
            const reading looked = by_look_ahead(second.handle());
            text_file third(text, kind);
            const reading characters = by_characters(third.handle());
            text_file copy(written_back(lines), kind);
            const reading again = by_get_line(copy.handle());
            const bool agree = lines.trouble.empty() && into_string == lines && ranged == lines &&
                               looked.lines == lines.lines && looked.trouble == lines.trouble &&
                               characters.lines == lines.lines &&
                               characters.trouble == lines.trouble &&
                               again.lines == lines.lines && again.trouble.empty();
            ASSERT_TRUE(agree) << "\"" << visible(text) << "\" on a " << kind_name(kind)
                               << "\n  get_line:   " << shown_with_counters(lines)
                               << "\n  read_line:  " << shown_with_counters(into_string)
                               << "\n  lines:      " << shown_with_counters(ranged)
                               << "\n  look_ahead: " << shown(looked)
                               << "\n  characters: " << shown(characters)
                               << "\n  copy:       " << shown(again);
        }
    }
}

// The readings that the rules above give for the texts people meet: each
// page mark of a disk file ends its page, and the line it is in; none is
// lost, and none becomes a line of its own where a line mark has just
// ended one.
TEST(LinesAndPages, PageMarksOfADiskFileEndLines) {
    const struct {
        const char* text;
        const char* disk;
        const char* pipe;
    } cases[] = {
        {"1\n2\n\f3\n4\n\f5\n", "[1:1][1:2][2:3][2:4][3:5]", "[1:1][1:2][1:\\f3][1:4][1:\\f5]"},
        {"ab\fcd\nef\n", "[1:ab][2:cd][2:ef]", "[1:ab\\fcd][1:ef]"},
        {"\fab\ncd\n", "[1:][2:ab][2:cd]", "[1:\\fab][1:cd]"},
        {"a\n\f", "[1:a]", "[1:a][1:\\f]"},
        {"a\n\f\f", "[1:a][2:]", "[1:a][1:\\f\\f]"},
        {"a\n\n\f", "[1:a][1:]", "[1:a][1:][1:\\f]"},
        {"a\n\n", "[1:a][1:]", "[1:a][1:]"},
        {"a", "[1:a]", "[1:a]"},
    };
    const struct {
        const char* name;
        reading (*loop)(file_type);
    } loops[] = {{"get_line", by_get_line}, {"read_line", by_read_line}, {"lines", by_lines}};
    for (const auto& row : cases) {
        for (const auto& loop : loops) {
            text_file disk(row.text, stream_kind::disk);
            EXPECT_EQ(shown(loop.loop(disk.handle())), row.disk)
                << loop.name << ", " << visible(row.text);
            text_file pipe(row.text, stream_kind::pipe);
            EXPECT_EQ(shown(loop.loop(pipe.handle())), row.pipe)
                << loop.name << ", " << visible(row.text);
        }
    }
}

}  // namespace
