// DNS-SD against a real daemon that runs in a network namespace of the test's own.
#include "platform/base/TickCount.h"
#include "platform/dnssd/DnsSd.h"
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// Processes the operation's answers until done holds, for at most limitMs.
template <typename Done> bool ProcessUntil(dnssd::Operation& operation, Done done, int limitMs = 10000)
{
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps past zero
    // between the two readings.
    const DWORD start = GetTickCount();
    while (!done()) {
        const int spent = int(GetTickCount() - start);
        if (spent >= limitMs)
            return false;
        // One answer need not satisfy done, so each wait gets just what is left of the limit:
        // after 3000 of 10000 ms, the next may last 7000.
        dnssd::ProcessOne(operation, limitMs - spent);
    }
    return true;
}

// Each stage feeds the next: the registered name selects the browse reply, that reply is what gets
// resolved, and the resolved host is looked up. The browse stays open to the end because it also
// has to report the removal.
TEST(ServiceDiscovery, RegisteredServiceIsBrowsedResolvedAndGone)
{
    // The pair is declared first so that it outlives the daemons running inside it.
    NetnsPair pair;
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no DNS-SD daemon of our own: " << daemons.Why();
    dnssd::Service& service = dnssd::System();

    std::string registeredName;
    // 1 stands for "no reply yet", so the wait ends on success and on an error alike, and the
    // check after it tells which. The callback's targets are declared before the operation and so
    // outlive it.
    int32_t registerError = 1;
    dnssd::OperationPtr registration = service.Register(0, dnssd::kAnyInterface, "Room 12 \xC3\xA9",
        "_camviewer._tcp", "", "", htons(7123), {}, [&](const dnssd::RegisterReply& reply) {
            registerError = reply.error;
            registeredName = reply.name;
        });
    ASSERT_TRUE(registration);
    ASSERT_TRUE(ProcessUntil(*registration, [&] { return registerError != 1; }));
    EXPECT_EQ(registerError, dnssd::kNoError);
    EXPECT_EQ(registeredName, "Room 12 \xC3\xA9");

    dnssd::BrowseReply found;
    bool removed = false;
    dnssd::OperationPtr browse = service.Browse(
        0, dnssd::kAnyInterface, "_camviewer._tcp", "", [&](const dnssd::BrowseReply& reply) {
            // Replies for other names are passed over; without the add flag, a reply means the
            // service has gone.
            if (reply.name != registeredName)
                return;
            if (reply.flags & dnssd::kFlagAdd)
                found = reply;
            else
                removed = true;
        });
    ASSERT_TRUE(browse);
    ASSERT_TRUE(ProcessUntil(*browse, [&] { return !found.name.empty(); }));
    // The type comes back with a trailing dot that the request did not have.
    EXPECT_EQ(found.type, "_camviewer._tcp.");

    dnssd::ResolveReply resolved;
    bool answered = false;
    dnssd::OperationPtr resolve = service.Resolve(
        0, found.interfaceIndex, found.name, found.type, found.domain, [&](const dnssd::ResolveReply& reply) {
            resolved = reply;
            answered = true;
        });
    ASSERT_TRUE(resolve);
    ASSERT_TRUE(ProcessUntil(*resolve, [&] { return answered; }));
    EXPECT_EQ(resolved.error, dnssd::kNoError);
    EXPECT_EQ(resolved.port, htons(7123));
    // rfind from position 0 tests for a prefix, so a trailing dot after ".local" is accepted.
    EXPECT_EQ(resolved.host.rfind(daemons.HostName(), 0), 0u) << resolved.host;

    uint32_t address = 0;
    ASSERT_TRUE(dnssd::ResolveHostAddress(service, resolved.interfaceIndex, resolved.host, address, 10000));
    // Side A holds two addresses here, and the daemon may answer with either.
    EXPECT_TRUE(address == NetnsPair::Address(NetnsPair::Side::A) || address == NetnsPair::StrangerAddress())
        << "an address of the daemon's side: " << address;

    // Dropping the registration withdraws the service; the news arrives through the browse, so
    // that is the operation to process.
    registration.reset();
    EXPECT_TRUE(ProcessUntil(*browse, [&] { return removed; }));
}

} // namespace
