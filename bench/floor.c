// SPDX-License-Identifier: MIT
#include "table.h"

#include <unistd.h>

// The least any program can do for this output: the same 140 bytes in ten writes, no runtime to set up.
int main(void)
{
    for (int line = 0; line < 10; ++line) {
        if (write(STDOUT_FILENO, table + 14 * line, 14) != 14) {
            return 1;
        }
    }
    return 0;
}
