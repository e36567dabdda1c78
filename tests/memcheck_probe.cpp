// SPDX-License-Identifier: MIT
// Decides its status by a byte that nothing wrote, as a program with that fault would: where memcheck
// runs, it must see this.
#include <unistd.h>

int main()
{
    // To memcheck, what the break grows by was never written. No compiler models sbrk as it does
    // malloc, so none can see at compile time that the byte is read unwritten, and warn of it.
    const void* const grown = sbrk(1);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr): sbrk's failure
    if (grown == reinterpret_cast<const void*>(-1)) {
        return 2;
    }
    return *static_cast<const unsigned char*>(grown) == 0 ? 0 : 1;
}
