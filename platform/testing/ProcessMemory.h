#pragma once
// The process's resident memory, for tests and benchmarks that watch it stay flat.

#include <fstream>
#include <string>

namespace suitetest {

// VmRSS of /proc/self/status in kilobytes; 0 when it cannot be read.
inline long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

} // namespace suitetest
