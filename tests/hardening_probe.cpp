// SPDX-License-Identifier: MIT
// Compiled as main.cpp is. main.cpp's own frame holds nothing that the stack protector guards or a
// call that fortification checks; this one's does, so its object shows whether those flags are on.
#include <cstring>

int main(int argc, char** argv)
{
    char copy[64]; // NOLINT(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): what the protector guards
    // What fortification checks: a copy of unknown length into the frame.
    // NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.strcpy,cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-array-to-pointer-decay)
    std::strcpy(copy, argv[0]);
    return copy[argc % 64]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
}
