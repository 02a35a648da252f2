/*
 * Runs ResolveHostAddress and ProcessOne against the recording service, with no real daemon.
 * Answers are queued either from onStart, while a query is being made, or directly on a live
 * browse. The log and the live count then show what was asked and that the operations ended.
 */
#include "platform/dnssd/DnsSd.h"

#include "platform/dnssd/testing/RecordingDnsSd.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

using dnssd::RecordingDnsSd;

TEST(ResolveHostAddress, LocalNamesAskTheDaemonAndOthersTheResolver)
{
    struct Case {
        const char* host;
        bool askDaemon;
    } cases[] = {
        {"board-pc.local", true},
        {"board-pc.local.", true},
        {"BOARD-PC.LOCAL.", true},
        {"10.77.0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        RecordingDnsSd daemon;
        // Both answers are queued before the resolve starts waiting, so the test needs no second
        // thread.
        daemon.onStart = [&](RecordingDnsSd::Call& query) {
            // A record of another kind first: it is no answer.
            daemon.AnswerAddress(query, {0, 2, dnssd::kUnknown, c.host, 0});
            daemon.AnswerAddress(query, {0, 2, dnssd::kNoError, c.host, inet_addr("10.77.0.1")});
        };
        uint32_t address = 0;
        EXPECT_TRUE(dnssd::ResolveHostAddress(daemon, 2, c.host, address, 5000));
        EXPECT_EQ(address, inet_addr("10.77.0.1"));
        if (c.askDaemon) {
            // Checked first because front() on an empty log is undefined.
            ASSERT_FALSE(daemon.log.empty());
            EXPECT_EQ(daemon.log.front(), std::string("QueryAddress flags=0 interface=2 host=") + c.host);
            EXPECT_EQ(daemon.LiveCount(), 0u) << "the query ends with the call";
        } else {
            EXPECT_TRUE(daemon.log.empty());
        }
    }
}

TEST(ResolveHostAddress, FailsWithoutAnAnswer)
{
    RecordingDnsSd daemon;
    // A marker value: the check for 7 below proves that failed resolves leave the output alone.
    uint32_t address = 7;
    // No onStart is set, so nothing answers, and the zero timeout ends the wait at once.
    EXPECT_FALSE(dnssd::ResolveHostAddress(daemon, 0, "silent.local", address, 0));
    daemon.failNext = dnssd::kServiceNotRunning;
    EXPECT_FALSE(dnssd::ResolveHostAddress(daemon, 0, "nodaemon.local", address, 1000));
    EXPECT_FALSE(dnssd::ResolveHostAddress(daemon, 0, "", address, 1000));
    EXPECT_EQ(address, 7u);
    EXPECT_EQ(daemon.LiveCount(), 0u);
}

TEST(RecordingDnsSd, AnswersReachTheCallbackOnlyWhenTheResultIsProcessed)
{
    RecordingDnsSd daemon;
    std::vector<std::string> found;
    dnssd::OperationPtr browse = daemon.Browse(0, dnssd::kAnyInterface, "_camviewer._tcp", "",
        [&](const dnssd::BrowseReply& reply) { found.push_back(reply.name); });
    ASSERT_TRUE(browse);
    // Only queues the reply; found must stay empty until ProcessOne runs the callback.
    daemon.AnswerBrowse(
        *daemon.Live(RecordingDnsSd::Kind::Browse), {dnssd::kFlagAdd, 1, 0, "Room 12", "", ""});
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(dnssd::ProcessOne(*browse, 1000));
    EXPECT_EQ(found, std::vector<std::string>{"Room 12"});
    // Dropped before the log is compared, so that the "Deallocate" line is already in it.
    browse.reset();
    EXPECT_EQ(daemon.log,
        (std::vector<std::string>{"Browse flags=0 interface=0 type=_camviewer._tcp domain=",
            "ProcessResult Browse flags=0 interface=0 type=_camviewer._tcp domain=",
            "Deallocate Browse flags=0 interface=0 type=_camviewer._tcp domain="}));
}

} // namespace
