// wrap_iostreams: the copy of bench/wrap_text_io.cpp written with
// iostreams, as a C++ programmer who wants a fast filter writes it: the
// standard streams cut loose from C stdio, input not tied to output,
// std::getline into one string, '\n' rather than std::endl. It writes the
// same bytes: each line after its number, right-justified in six columns,
// and two blanks, in lines of at most 60 characters; the text that does not
// fit goes on at column 1 of the next line.
#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <string>

namespace {

constexpr std::size_t output_width = 60;

// The characters of `number`'s decimal image.
std::size_t digits(long number) {
    std::size_t count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

}  // namespace

int main() {
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string line;
    long number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        std::cout << std::setw(6) << number << "  ";
        // What is left of the output line once the number and its blanks
        // stand on it: 52 characters for a number of up to six digits.
        std::size_t room = output_width - (std::max<std::size_t>(6, digits(number)) + 2);
        std::size_t from = 0;
        while (line.size() - from > room) {
            std::cout.write(line.data() + from, static_cast<std::streamsize>(room));
            std::cout.put('\n');
            from += room;
            room = output_width;
        }
        std::cout.write(line.data() + from, static_cast<std::streamsize>(line.size() - from));
        std::cout.put('\n');
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
