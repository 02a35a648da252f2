#pragma once
// A child process run from a test, spoken to over its standard input and output.

#include "platform/base/UniqueFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

class PeerProcess {
public:
    PeerProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Closes the child's input, which ends it, and waits for it.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line the child writes, without its line end; empty when it ended.
    std::string ReadLine();
    // The next line the child told with Say, skipping the test output around it; empty when
    // it ended first.
    std::string ReadSaid();
    // In the child: a line for the parent's ReadSaid.
    static void Say(const std::string& line);

private:
    pid_t pid_ = -1;
    UniqueFd input_;
    UniqueFd output_;
    std::string pending_;
};
