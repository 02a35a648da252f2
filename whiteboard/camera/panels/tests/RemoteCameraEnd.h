/*
 * Runs a command server on a thread of its own and offers a client already pointed at its port. A
 * test sends through the client, the server thread decodes each message into a line of text under
 * the mutex, and Take hands the lines to the test and empties the list.
 */
#pragma once
// The far end of a command connection on loopback: every DocCamCmd it receives, as
// "code argument", with " extra" when it carries more arguments.

#include "platform/net/Tcp.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/LxCommands.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RemoteCameraEnd : public LxTelmir::CmdServerCallBack {
public:
    RemoteCameraEnd()
    {
        // Comes before the server runs, so the command classes are known when the first message is
        // decoded.
        LxTelmir::BinaryDecoder::RegisterClasses();
        server_.SetCallBack(this);
        // A server listens only while something is shared.
        EXPECT_TRUE(server_.Listen());
        thread_ = std::thread([this] { server_.Run(); });
        net::Ipv4Endpoint local;
        net::LocalEndpoint(server_.ListenSocket(), local);
        // Built last, because the port is known only once the server listens. It is already in
        // network byte order, so only the address is converted.
        client = std::make_unique<LxTelmir::CmdClient>(net::Ipv4Endpoint{htonl(INADDR_LOOPBACK), local.port});
    }
    ~RemoteCameraEnd() override
    {
        // Run has to return before the join can finish, and the join has to finish before the
        // members the thread uses are destroyed.
        server_.Stop();
        thread_.join();
    }
    void OnCommandReceived(LxTelmir::CmdServer&, int, const BYTE* bytes, size_t length) override
    {
        // Decoding is done before taking the lock, so Take waits only for the append. A message
        // that decodes to something else, or to nothing, gives a null command and its own text.
        auto object = LxTelmir::DecodeMessage(bytes, length);
        auto* command = dynamic_cast<LxTelmir::DocCamCmd*>(object.get());
        std::lock_guard lock(mutex_);
        received_.push_back(command
                ? std::string(1, char(command->code)) + " " + std::to_string(command->argument1)
                    + (command->argument2 || command->argument3 ? " extra" : "")
                : "not a camera command");
    }
    // Waits for n commands (or a second) and takes what came.
    std::vector<std::string> Take(size_t n)
    {
        // 200 rounds of 5 ms make about a second. The inner lock ends before the sleep so that the
        // server thread can add lines meanwhile.
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard lock(mutex_);
                if (received_.size() >= n)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(mutex_);
        // May hold more than n lines, or fewer after a timeout, so the caller has to check what it
        // got.
        return std::exchange(received_, {});
    }

    std::unique_ptr<LxTelmir::CmdClient> client;

private:
    LxTelmir::CmdServer server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> received_;
};
