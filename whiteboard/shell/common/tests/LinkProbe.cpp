// Linked with the whole of a library (every object, used or not), so that the link itself shows
// that the library needs nothing it does not name; see the link check in the CMakeLists.txt.
#include <cstdio>

int main()
{
    std::puts("linked");
    return 0;
}
