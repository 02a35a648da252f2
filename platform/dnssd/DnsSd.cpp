// The machine's DNS-SD daemon through the DNS-SD library of Avahi's compatibility package.
#include "platform/dnssd/DnsSd.h"

#include "platform/base/TickCount.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dns_sd.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>

namespace dnssd {

namespace {

// The library takes null as "use the default" for an optional domain or host. The pointer is valid
// only as long as the string it came from.
const char* orNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// Building a std::string from a null pointer is undefined, so a missing name becomes an empty one.
std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// One request to the daemon and the callback its answers go to.
template <typename Reply> class AvahiOperation : public Operation {
public:
    explicit AvahiOperation(std::function<void(const Reply&)> callback)
        : callback_(std::move(callback))
    {
    }
    // Deallocating the reference closes its connection to the daemon and ends its callbacks, so
    // none can arrive with a pointer to a destroyed operation.
    ~AvahiOperation() override
    {
        if (ref_)
            DNSServiceRefDeallocate(ref_);
    }
    int SockFd() const override { return ref_ ? DNSServiceRefSockFD(ref_) : -1; }
    // Reads from the daemon and runs the callback on the calling thread. It blocks while nothing
    // is waiting, which is why ProcessOne polls the socket first.
    int32_t ProcessResult() override { return ref_ ? DNSServiceProcessResult(ref_) : kUnknown; }

    void Answer(const Reply& reply)
    {
        if (callback_)
            callback_(reply);
    }

    DNSServiceRef ref_ = nullptr;

private:
    std::function<void(const Reply&)> callback_;
};

// Common end of each request: reports the library's result if the caller wants it, then hands over
// the operation or returns null. On failure the reference is cleared first, so the destructor does
// not deallocate a reference that was never set up.
template <typename Reply>
OperationPtr started(
    std::unique_ptr<AvahiOperation<Reply>> operation, DNSServiceErrorType result, int32_t* error)
{
    if (error)
        *error = result;
    if (result != kDNSServiceErr_NoError) {
        operation->ref_ = nullptr;
        return nullptr;
    }
    return operation;
}

void DNSSD_API onRegister(DNSServiceRef, DNSServiceFlags flags, DNSServiceErrorType error, const char* name,
    const char* type, const char* domain, void* context)
{
    // The context is the operation passed at the start. It lives on the heap, so its address stays
    // the same when its unique_ptr moves to the caller.
    static_cast<AvahiOperation<RegisterReply>*>(context)->Answer(
        {flags, error, text(name), text(type), text(domain)});
}

void DNSSD_API onBrowse(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
    DNSServiceErrorType error, const char* name, const char* type, const char* domain, void* context)
{
    static_cast<AvahiOperation<BrowseReply>*>(context)->Answer(
        {flags, interfaceIndex, error, text(name), text(type), text(domain)});
}

void DNSSD_API onResolve(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
    DNSServiceErrorType error, const char* fullName, const char* host, uint16_t port, uint16_t txtLength,
    const unsigned char* txt, void* context)
{
    ResolveReply reply{flags, interfaceIndex, error, text(fullName), text(host), port, {}};
    // The record is copied because the library's buffer is valid only during the callback. The
    // port is passed on in network byte order, as it came.
    if (txt)
        reply.txt.assign(txt, txt + txtLength);
    static_cast<AvahiOperation<ResolveReply>*>(context)->Answer(reply);
}

void DNSSD_API onAddress(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
    DNSServiceErrorType error, const char* fullName, uint16_t type, uint16_t, uint16_t length,
    const void* data, uint32_t, void* context)
{
    // Only whole IPv4 address records are answers.
    if (error == kDNSServiceErr_NoError && (type != kDNSServiceType_A || length != 4 || !data))
        return;
    // An error is still delivered, with address 0, so that the caller hears of it. Otherwise the
    // four bytes are copied unchanged and stay in network byte order.
    AddressReply reply{flags, interfaceIndex, error, text(fullName), 0};
    if (data && error == kDNSServiceErr_NoError)
        std::memcpy(&reply.address, data, 4);
    static_cast<AvahiOperation<AddressReply>*>(context)->Answer(reply);
}

// Each method creates the operation first, since the library needs both the place for its
// reference and the context pointer, and then lets started() settle success or failure. Answers
// arrive only when the caller processes the returned operation; destroying it ends the request.
class AvahiService : public Service {
public:
    // Its notice that a program uses it is silenced by the programs' start, which sets the
    // environment before any thread runs.
    OperationPtr Register(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, const std::string& host, uint16_t port,
        const std::vector<BYTE>& txt, std::function<void(const RegisterReply&)> callback,
        int32_t* error) override
    {
        auto operation = std::make_unique<AvahiOperation<RegisterReply>>(std::move(callback));
        // The port must already be in network byte order. An empty TXT record goes out as null
        // with length 0.
        DNSServiceErrorType result = DNSServiceRegister(&operation->ref_, flags, interfaceIndex, name.c_str(),
            type.c_str(), orNull(domain), orNull(host), port, uint16_t(txt.size()),
            txt.empty() ? nullptr : txt.data(), &onRegister, operation.get());
        return started(std::move(operation), result, error);
    }

    OperationPtr Browse(uint32_t flags, uint32_t interfaceIndex, const std::string& type,
        const std::string& domain, std::function<void(const BrowseReply&)> callback, int32_t* error) override
    {
        auto operation = std::make_unique<AvahiOperation<BrowseReply>>(std::move(callback));
        DNSServiceErrorType result = DNSServiceBrowse(&operation->ref_, flags, interfaceIndex, type.c_str(),
            orNull(domain), &onBrowse, operation.get());
        return started(std::move(operation), result, error);
    }

    OperationPtr Resolve(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, std::function<void(const ResolveReply&)> callback,
        int32_t* error) override
    {
        auto operation = std::make_unique<AvahiOperation<ResolveReply>>(std::move(callback));
        // Resolving has no default domain in the library, unlike registering and browsing, so an
        // empty one becomes "local." here.
        DNSServiceErrorType result = DNSServiceResolve(&operation->ref_, flags, interfaceIndex, name.c_str(),
            type.c_str(), domain.empty() ? "local." : domain.c_str(), &onResolve, operation.get());
        return started(std::move(operation), result, error);
    }

    OperationPtr QueryAddress(uint32_t flags, uint32_t interfaceIndex, const std::string& host,
        std::function<void(const AddressReply&)> callback, int32_t* error) override
    {
        auto operation = std::make_unique<AvahiOperation<AddressReply>>(std::move(callback));
        DNSServiceErrorType result = DNSServiceQueryRecord(&operation->ref_, flags, interfaceIndex,
            host.c_str(), kDNSServiceType_A, kDNSServiceClass_IN, &onAddress, operation.get());
        return started(std::move(operation), result, error);
    }
};

// Not owned: whoever installs a service must keep it alive while callers may still use it.
std::atomic<Service*> installed{nullptr};

} // namespace

// An installed service takes precedence. Otherwise the daemon's service is built on first use,
// which the language makes safe for several threads at once.
Service& System()
{
    if (Service* service = installed.load())
        return *service;
    static AvahiService daemon;
    return daemon;
}

// Null brings back the daemon's service. References handed out earlier still point to the previous
// one.
void Install(Service* service)
{
    installed = service;
}

// Waits for the socket and processes what is ready. False covers a missing socket, a timeout, a
// failed poll and a library error alike; true does not promise that the callback got a usable
// answer. A negative timeout waits without limit.
bool ProcessOne(Operation& operation, int timeoutMs)
{
    pollfd watched{operation.SockFd(), POLLIN, 0};
    if (watched.fd < 0 || ::poll(&watched, 1, timeoutMs) <= 0)
        return false;
    return operation.ProcessResult() == kNoError;
}

namespace {

// Names under "local" belong to multicast DNS alone and never go to a unicast name server.
bool isLocalName(std::string host)
{
    // One closing dot is dropped, so "Printer.LOCAL." is local. The size test below needs
    // something ahead of the suffix: ".local" alone is not.
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    const std::string suffix = ".local";
    return host.size() > suffix.size()
        && strcasecmp(host.c_str() + host.size() - suffix.size(), suffix.c_str()) == 0;
}

} // namespace

// Gives an IPv4 address in network byte order, from the system resolver or, for local names, from
// the service. The address is left unchanged on failure, and timeoutMs applies only to the service
// query.
bool ResolveHostAddress(
    Service& service, uint32_t interfaceIndex, const std::string& host, uint32_t& address, int timeoutMs)
{
    if (host.empty())
        return false;
    if (!isLocalName(host)) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return false;
        // The hints allow only AF_INET, which makes this cast valid. The address is copied out
        // before the list is freed.
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(found);
        return true;
    }
    bool answered = false;
    // The first address wins. The callback refers to local variables, which works because query is
    // declared after answered and so is destroyed before it.
    OperationPtr query = service.QueryAddress(0, interfaceIndex, host, [&](const AddressReply& reply) {
        if (reply.error == kNoError && !answered) {
            address = reply.address;
            answered = true;
        }
    });
    if (!query)
        return false;
    // The deadline holds over answers that are not addresses.
    const DWORD start = GetTickCount();
    while (!answered) {
        // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32.
        // With 1000 ms allowed and 300 spent, the next wait gets 700.
        const int spent = int(GetTickCount() - start);
        if (spent >= timeoutMs || !ProcessOne(*query, timeoutMs - spent))
            break;
    }
    return answered;
}

} // namespace dnssd
