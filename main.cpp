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

    for (double d = 0.0; d < 0.01; d += 0.001) {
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
