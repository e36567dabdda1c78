// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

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
        // Not perror(3): stdio formats for an unbuffered stderr in a buffer on the stack, and the one
        // line must not need more stack than the table did.
        static array<char, 256> line;
        const string_view prefix = "value-table: write error: ";
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the program has one thread
        const string_view reason = string_view(strerror(errno)).substr(0, line.size() - prefix.size() - 1);
        auto* const end = copy(reason.begin(), reason.end(), copy(prefix.begin(), prefix.end(), line.begin()));
        *end = '\n';
        string_view rest(line.data(), static_cast<size_t>(end - line.begin()) + 1);
        // A short write is finished by another; a stderr that takes nothing leaves the status to say it.
        while (!rest.empty()) {
            const ssize_t wrote = write(STDERR_FILENO, rest.data(), rest.size());
            if (wrote <= 0) {
                break;
            }
            rest.remove_prefix(static_cast<size_t>(wrote));
        }
        return 1;
    }
    return 0;
}
