// SPDX-License-Identifier: MIT
// Writes 1.5 through the locale that the environment names, as a program that let the locale reach its
// stream would: where this writes a comma, a locale case can see a leak.
#include <iostream>
#include <locale>

int main()
{
    std::cout.imbue(std::locale(""));
    std::cout << 1.5 << '\n';
}
