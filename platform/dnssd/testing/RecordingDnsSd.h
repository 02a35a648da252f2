#pragma once
// A stand-in for the DNS-SD daemon that writes down every call (one line each, in order) and
// answers only what a test hands it: Answer* queues a reply on a live operation and makes its
// socket readable; the reply reaches the callback when its owner processes the result, as
// the daemon's would. Requests fail with the error a test sets in failNext.

#include "platform/base/UniqueFd.h"
#include "platform/dnssd/DnsSd.h"

#include <deque>
#include <string>
#include <vector>

namespace dnssd {

class RecordingDnsSd : public Service {
public:
    enum class Kind { Register, Browse, Resolve, QueryAddress };

    class Call : public Operation {
    public:
        Call(RecordingDnsSd& owner, Kind kind, std::string request);
        ~Call() override;
        int SockFd() const override { return event_.get(); }
        int32_t ProcessResult() override;

        const Kind kind;
        const std::string request; // the call's line, as in the log

    private:
        friend class RecordingDnsSd;
        void Queue(std::function<void()> answer);

        RecordingDnsSd& owner_;
        UniqueFd event_;
        std::deque<std::function<void()>> answers_;
        std::function<void(const RegisterReply&)> onRegister_;
        std::function<void(const BrowseReply&)> onBrowse_;
        std::function<void(const ResolveReply&)> onResolve_;
        std::function<void(const AddressReply&)> onAddress_;
    };

    OperationPtr Register(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, const std::string& host, uint16_t port,
        const std::vector<BYTE>& txt, std::function<void(const RegisterReply&)> callback,
        int32_t* error = nullptr) override;
    OperationPtr Browse(uint32_t flags, uint32_t interfaceIndex, const std::string& type,
        const std::string& domain, std::function<void(const BrowseReply&)> callback,
        int32_t* error = nullptr) override;
    OperationPtr Resolve(uint32_t flags, uint32_t interfaceIndex, const std::string& name,
        const std::string& type, const std::string& domain, std::function<void(const ResolveReply&)> callback,
        int32_t* error = nullptr) override;
    OperationPtr QueryAddress(uint32_t flags, uint32_t interfaceIndex, const std::string& host,
        std::function<void(const AddressReply&)> callback, int32_t* error = nullptr) override;

    // The newest live operation of a kind; null when none lives.
    Call* Live(Kind kind) const;
    // How many operations are live now.
    size_t LiveCount() const { return live_.size(); }

    void AnswerRegister(Call& call, RegisterReply reply);
    void AnswerBrowse(Call& call, BrowseReply reply);
    void AnswerResolve(Call& call, ResolveReply reply);
    void AnswerAddress(Call& call, AddressReply reply);

    // Every call, including the ends of operations ("Deallocate <request>").
    std::vector<std::string> log;
    int32_t failNext = kNoError;
    // Called with each operation as it starts: where a test answers one that lives only
    // inside the call that made it.
    std::function<void(Call&)> onStart;

private:
    void start(Kind kind, std::string request, int32_t* error, std::unique_ptr<Call>& call);

    std::vector<Call*> live_;
};

} // namespace dnssd
