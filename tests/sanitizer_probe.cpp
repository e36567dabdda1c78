// SPDX-License-Identifier: MIT
// Makes the fault its argument names, which a build under the sanitizers must stop: "address" reads a
// byte past a heap block, "undefined" overflows a signed int. Where it goes on, it returns 0.
#include <climits>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const char* const fault = argv[1]; // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (std::strcmp(fault, "address") == 0) {
        // Its size comes from the run, and its address through a volatile, so that neither the compiler
        // nor UBSan's object-size check sees the read past it: AddressSanitizer's alone.
        const auto size = static_cast<std::size_t>(argc);
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): a block of a size the run gives
        const std::unique_ptr<char[]> block(new char[size]());
        const char* volatile const through = block.get();
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic,clang-analyzer-security.ArrayBound): the fault
        return through[size] == 1 ? 1 : 0;
    }
    if (std::strcmp(fault, "undefined") == 0) {
        int value = INT_MAX - 1;
        value += argc; // past INT_MAX, by a count that only the run knows
        return value == 0 ? 1 : 0;
    }
    return 2;
}
