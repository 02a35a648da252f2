/*
 * Plays the DNS-SD daemon from memory. A request method formats its arguments as one line, and
 * start logs that line and either fails the request or creates a Call; the method then stores the
 * callback and hands the Call to onStart. The Answer methods queue a closure on the Call and
 * signal its eventfd, and ProcessResult later runs the closures. Calls write to the recorder's log
 * and live_ through a reference, so the recorder must outlive its operations.
 */
#include "platform/dnssd/testing/RecordingDnsSd.h"

#include <algorithm>
#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace dnssd {

namespace {

// Appends " key=value" for each field in the order given. An empty value still leaves its key, so
// a browse of the default domain ends in "domain=".
std::string line(const char* what, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string out = what;
    for (const auto& [key, value] : fields)
        out += std::string(" ") + key + "=" + value;
    return out;
}

} // namespace

// The counter starts at zero, so the descriptor is not readable until Queue writes to it. Being
// non-blocking, it lets ProcessResult fail when nothing is queued, where a blocking read would
// hang.
RecordingDnsSd::Call::Call(RecordingDnsSd& owner, Kind kind, std::string request)
    : kind(kind)
    , request(std::move(request))
    , owner_(owner)
    , event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    owner_.live_.push_back(this);
}

// Ending an operation is logged, and its raw pointer leaves live_ so that Live cannot return a
// dead Call.
RecordingDnsSd::Call::~Call()
{
    owner_.log.push_back("Deallocate " + request);
    owner_.live_.erase(std::remove(owner_.live_.begin(), owner_.live_.end(), this), owner_.live_.end());
}

int32_t RecordingDnsSd::Call::ProcessResult()
{
    owner_.log.push_back("ProcessResult " + request);
    uint64_t count = 0;
    // The read also resets the counter to zero, so the socket stays quiet until the next Queue.
    if (::read(event_.get(), &count, sizeof count) < 0 || answers_.empty())
        return kUnknown;
    // Everything that arrived, as the daemon hands over a burst in one go.
    std::deque<std::function<void()>> answers;
    // Taking the queue out first lets a callback queue a further answer: it lands in the emptied
    // queue, makes the socket readable again and waits for the next ProcessResult.
    answers.swap(answers_);
    for (auto& answer : answers)
        answer();
    return kNoError;
}

// Writes add up in the counter: after two answers it holds 2, and a single read clears it while
// ProcessResult takes both.
void RecordingDnsSd::Call::Queue(std::function<void()> answer)
{
    answers_.push_back(std::move(answer));
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(event_.get(), &one, sizeof one);
}

void RecordingDnsSd::start(Kind kind, std::string request, int32_t* error, std::unique_ptr<Call>& call)
{
    log.push_back(request);
    // The exchange makes failNext work once: this request takes the error and the next one
    // succeeds again.
    const int32_t result = std::exchange(failNext, kNoError);
    if (error)
        *error = result;
    if (result == kNoError)
        call = std::make_unique<Call>(*this, kind, std::move(request));
}

OperationPtr RecordingDnsSd::Register(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
    const std::string& type, const std::string& domain, const std::string& host, uint16_t port,
    const std::vector<BYTE>& txt, std::function<void(const RegisterReply&)> callback, int32_t* error)
{
    std::unique_ptr<Call> call;
    // The port arrives in network order and is logged in host order; of the TXT data only the size
    // is logged.
    start(Kind::Register,
        line("Register",
            {{"flags", std::to_string(flags)}, {"interface", std::to_string(interfaceIndex)}, {"name", name},
                {"type", type}, {"domain", domain}, {"host", host}, {"port", std::to_string(ntohs(port))},
                {"txt", std::to_string(txt.size())}}),
        error, call);
    if (!call)
        return nullptr;
    // Stored before onStart runs, so that the hook may process an answer as well as queue it.
    call->onRegister_ = std::move(callback);
    if (onStart)
        onStart(*call);
    return call;
}

OperationPtr RecordingDnsSd::Browse(uint32_t flags, uint32_t interfaceIndex, const std::string& type,
    const std::string& domain, std::function<void(const BrowseReply&)> callback, int32_t* error)
{
    std::unique_ptr<Call> call;
    start(Kind::Browse,
        line("Browse",
            {{"flags", std::to_string(flags)}, {"interface", std::to_string(interfaceIndex)}, {"type", type},
                {"domain", domain}}),
        error, call);
    if (!call)
        return nullptr;
    call->onBrowse_ = std::move(callback);
    if (onStart)
        onStart(*call);
    return call;
}

OperationPtr RecordingDnsSd::Resolve(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
    const std::string& type, const std::string& domain, std::function<void(const ResolveReply&)> callback,
    int32_t* error)
{
    std::unique_ptr<Call> call;
    start(Kind::Resolve,
        line("Resolve",
            {{"flags", std::to_string(flags)}, {"interface", std::to_string(interfaceIndex)}, {"name", name},
                {"type", type}, {"domain", domain}}),
        error, call);
    if (!call)
        return nullptr;
    call->onResolve_ = std::move(callback);
    if (onStart)
        onStart(*call);
    return call;
}

OperationPtr RecordingDnsSd::QueryAddress(uint32_t flags, uint32_t interfaceIndex, const std::string& host,
    std::function<void(const AddressReply&)> callback, int32_t* error)
{
    std::unique_ptr<Call> call;
    start(Kind::QueryAddress,
        line("QueryAddress",
            {{"flags", std::to_string(flags)}, {"interface", std::to_string(interfaceIndex)},
                {"host", host}}),
        error, call);
    if (!call)
        return nullptr;
    call->onAddress_ = std::move(callback);
    if (onStart)
        onStart(*call);
    return call;
}

// The pointer is borrowed and is valid only until the operation's owner drops it.
RecordingDnsSd::Call* RecordingDnsSd::Live(Kind kind) const
{
    for (auto it = live_.rbegin(); it != live_.rend(); ++it)
        if ((*it)->kind == kind)
            return *it;
    return nullptr;
}

// The reply is copied into the closure, while the Call is held by reference, since the closure
// waits in that Call's own queue. A Call of another kind has no onRegister_, so the reply is
// dropped.
void RecordingDnsSd::AnswerRegister(Call& call, RegisterReply reply)
{
    call.Queue([&call, reply] {
        if (call.onRegister_)
            call.onRegister_(reply);
    });
}

void RecordingDnsSd::AnswerBrowse(Call& call, BrowseReply reply)
{
    call.Queue([&call, reply] {
        if (call.onBrowse_)
            call.onBrowse_(reply);
    });
}

void RecordingDnsSd::AnswerResolve(Call& call, ResolveReply reply)
{
    call.Queue([&call, reply] {
        if (call.onResolve_)
            call.onResolve_(reply);
    });
}

void RecordingDnsSd::AnswerAddress(Call& call, AddressReply reply)
{
    call.Queue([&call, reply] {
        if (call.onAddress_)
            call.onAddress_(reply);
    });
}

} // namespace dnssd
