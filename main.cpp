// SPDX-License-Identifier: MIT
#include <array>
#include <cstdio>
#include <iostream>

#include <unistd.h>

int main()
{
    using namespace std;

    // A buffer of its own, so that no failed allocation can leave stdout unbuffered and split a line.
    static array<char, BUFSIZ> buffer;
    (void)setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());

    // i386's x87 takes a literal as long double; cast, the step and bound are binary64 there too, each
    // sum of two is exact in long double, and so d rounds to the binary64 sum on every target.
    for (double d = 0.0; d < static_cast<double>(0.01); d += static_cast<double>(0.001)) {
        cout.precision(7);
        cout << scientific << d << endl;
    }

    // A table lost to a full disk, a closed descriptor or a file system that reports the failure only
    // at close must not look like success. close(2), not fclose(3): cout flushes stdout again at exit.
    if (!cout || close(STDOUT_FILENO) != 0) {
        perror("value-table: write error");
        return 1;
    }
    return 0;
}
