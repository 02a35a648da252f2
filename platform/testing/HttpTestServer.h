#pragma once
// The test's own web server on 127.0.0.1 (platform/testing/http-test-server.py) serving a
// folder, stopped when the object goes. Besides the folder's files it answers /slow/<n> (n bytes
// with their size, slowly) and /nosize/<n> (n bytes without a size).

#include "platform/testing/PeerProcess.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class HttpTestServer {
public:
    explicit HttpTestServer(const std::filesystem::path& folder)
    {
        const char* source = std::getenv("SUITE_SOURCE_DIR");
        if (!source)
            return;
        server_ = std::make_unique<PeerProcess>("/usr/bin/python3",
            std::vector<std::string>{
                std::string(source) + "/platform/testing/http-test-server.py", folder.string()});
        const std::string line = server_->ReadLine();
        if (line.starts_with("port "))
            base_ = "http://127.0.0.1:" + line.substr(5) + "/";
    }

    // "http://127.0.0.1:<port>/", or empty when the server did not start.
    const std::string& Base() const { return base_; }

private:
    std::unique_ptr<PeerProcess> server_;
    std::string base_;
};
