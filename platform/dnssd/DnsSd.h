#pragma once
// DNS-SD: publishing a service, browsing for a service type, resolving a found service to its
// host and port, and a host name to its IPv4 address. An operation answers through its
// callback only inside ProcessResult, which its owner calls when the operation's socket turns
// readable, so every answer arrives on the owner's thread. Dropping the operation ends it.
// System() is the machine's daemon; the tests put a recording stand-in in its place.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dnssd {

inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kUnknown = -65537;
inline constexpr int32_t kServiceNotRunning = -65563;
inline constexpr int32_t kNameConflict = -65548;
inline constexpr uint32_t kFlagMoreComing = 0x1;
inline constexpr uint32_t kFlagAdd = 0x2;
inline constexpr uint32_t kAnyInterface = 0;
// A service name: at most 63 bytes of UTF-8.
inline constexpr size_t kMaxServiceNameBytes = 63;

struct RegisterReply {
    uint32_t flags = 0;
    int32_t error = kNoError;
    std::string name; // UTF-8, as the daemon registered it (renamed on a conflict)
    std::string type;
    std::string domain;
};

struct BrowseReply {
    uint32_t flags = 0; // kFlagAdd: found, else gone
    uint32_t interfaceIndex = 0;
    int32_t error = kNoError;
    std::string name;
    std::string type;
    std::string domain;
};

struct ResolveReply {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = kNoError;
    std::string fullName;
    std::string host;
    uint16_t port = 0; // network order
    std::vector<BYTE> txt;
};

struct AddressReply {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = kNoError;
    std::string host;
    uint32_t address = 0; // IPv4, network order
};

class Operation {
public:
    virtual ~Operation() = default;
    // Readable when an answer waits.
    virtual int SockFd() const = 0;
    // Runs the callback for what has arrived; kNoError or the daemon's error.
    virtual int32_t ProcessResult() = 0;
};
using OperationPtr = std::unique_ptr<Operation>;

class Service {
public:
    virtual ~Service() = default;

    // Each returns null, with *error set when given, when the daemon cannot take the request.
    // An empty name lets the daemon use the computer's name; an empty domain is the default
    // one, an empty host this computer.
    virtual OperationPtr Register(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, const std::string& host, uint16_t port,
        const std::vector<BYTE>& txt, std::function<void(const RegisterReply&)> callback,
        int32_t* error = nullptr)
        = 0;
    virtual OperationPtr Browse(uint32_t flags, uint32_t interfaceIndex, const std::string& type,
        const std::string& domain, std::function<void(const BrowseReply&)> callback, int32_t* error = nullptr)
        = 0;
    virtual OperationPtr Resolve(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, std::function<void(const ResolveReply&)> callback,
        int32_t* error = nullptr)
        = 0;
    // The IPv4 address records of a host name.
    virtual OperationPtr QueryAddress(uint32_t flags, uint32_t interfaceIndex, const std::string& host,
        std::function<void(const AddressReply&)> callback, int32_t* error = nullptr)
        = 0;
};

// The machine's DNS-SD daemon, or what Install put in its place.
Service& System();
// Puts service in the place of the daemon (null restores the daemon); for tests.
void Install(Service* service);

// Waits up to timeoutMs for the operation's socket and processes what arrived; false when
// nothing came or the processing failed.
bool ProcessOne(Operation& operation, int timeoutMs);

// A host name as a resolve reports it, to an IPv4 address (network order): a ".local" name
// through the daemon's address records, waiting at most timeoutMs for them; any other name
// (or a dotted address) through the system's resolver.
bool ResolveHostAddress(
    Service& service, uint32_t interfaceIndex, const std::string& host, uint32_t& address, int timeoutMs);

} // namespace dnssd
