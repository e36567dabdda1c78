// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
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
    // at close must not look like success. close(2), not fclose(3): endl has flushed every line, so
    // nothing is left in stdio's buffer for the close to lose.
    if (!cout || close(STDOUT_FILENO) != 0) {
        const int error = errno;
        // Not perror(3), which needs 8 KiB of stack for an unbuffered stderr, and not strerror(3), which
        // allocates for an errno that glibc has no name for: the line is built here.
        static array<char, 256> line;
        const string_view prefix = "value-table: write error: ";
        auto* const last = prev(line.end()); // kept for the newline
        auto* at = copy(prefix.begin(), prefix.end(), line.begin());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
        const char* const reason = strerrordesc_np(error); // the English text, or null where glibc has none
#else
        const char* const reason = strerror(error); // NOLINT(concurrency-mt-unsafe): one thread
#endif
        if (reason != nullptr) {
            at = copy_n(reason, min(strlen(reason), static_cast<size_t>(last - at)), at);
        } else {
            const string_view unknown = "Unknown error ";
            at = to_chars(copy(unknown.begin(), unknown.end(), at), last, error).ptr;
        }
        *at = '\n';
        // A pipe takes a line this short in one write, whole; a file that takes part of it gets the rest,
        // until the line is written or a write fails (SIGXFSZ, where delivered, ends the run there).
        // Where stderr takes none of it, the status speaks.
        const auto size = static_cast<size_t>(next(at) - line.begin());
        for (size_t done = 0; done < size;) {
            const auto rest = static_cast<unsigned>(size - done); // Windows' write takes an unsigned count
            const ssize_t wrote = write(STDERR_FILENO, next(line.data(), static_cast<ptrdiff_t>(done)), rest);
            if (wrote <= 0) {
                break;
            }
            done += static_cast<size_t>(wrote);
        }
        return 1;
    }
    return 0;
}
