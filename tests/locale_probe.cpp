// SPDX-License-Identifier: MIT
// Writes 1.5 through the locale that the environment names, as a program that let the locale reach its
// stream would: where this writes a comma, a locale case can see a leak. With the argument `message`,
// writes instead the C library's text for a full disk in that locale, as a program that set it would.
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>
#include <iterator>
#include <locale>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv, std::next(argv, argc));
    if (args.size() > 1 && args[1] == "message") {
        (void)std::setlocale(LC_ALL, "");           // NOLINT(concurrency-mt-unsafe): one thread
        std::cout << std::strerror(ENOSPC) << '\n'; // NOLINT(concurrency-mt-unsafe): one thread
        return 0;
    }
    std::cout.imbue(std::locale(""));
    std::cout << 1.5 << '\n';
}
