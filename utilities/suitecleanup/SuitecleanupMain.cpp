// suitecleanup: no arguments, no window; it does its check and ends with 0.
#include "utilities/suitecleanup/SuiteCleanup.h"

int main()
{
    CheckSuiteProcesses();
    return 0;
}
