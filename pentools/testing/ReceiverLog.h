#pragma once
// The commands a program of the image wrote to its simulated receiver
// (SUITE_SIMULATED_RECEIVER_LOG), one line of eight hexadecimal bytes each.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline std::vector<std::string> ReceiverCommands(const std::filesystem::path& log)
{
    std::vector<std::string> lines;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Waits until the log holds command; false when it did not come within timeoutMs.
inline bool WaitForReceiverCommand(
    const std::filesystem::path& log, const std::string& command, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        for (const std::string& line : ReceiverCommands(log))
            if (line == command)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
