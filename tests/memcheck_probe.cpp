// SPDX-License-Identifier: MIT
// Branches on memory that nothing wrote, as a program with that fault would: where memcheck runs, it
// must see this.
#include <array>
#include <memory>

int main()
{
    // make_unique would write zeros there, and so hide the fault.
    const std::unique_ptr<std::array<unsigned char, 16>> never_written(
        new std::array<unsigned char, 16>); // NOLINT(modernize-make-unique)
    const volatile unsigned char& byte = (*never_written)[7];
    return byte == 0 ? 0 : 1;
}
