/*
 * Prints a broken rule as one line, flushed first because abort need not flush.
 */
#include "platform/wdm/BugCheck.h"

#include <cstdio>
#include <cstdlib>

namespace wdm {

void BugCheck(const char* rule, const char* operation)
{
    std::fprintf(stderr, "wdm bug check: %s in %s\n", rule, operation);
    std::fflush(stderr);
    std::abort();
}

} // namespace wdm
