#include <cstdio>
#include <iostream>

int main()
{
    using namespace std;

    for (double d = 0.0; d < 0.01; d += 0.001) {
        cout.precision(7);
        cout << scientific << d << endl;
    }

    // A table lost to a full disk or a closed descriptor must not look like success to the caller.
    if (!cout) {
        perror("value-table: write error");
        return 1;
    }
    return 0;
}
