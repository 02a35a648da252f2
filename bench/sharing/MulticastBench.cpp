// 1920x1080 JPEG pictures of about 300 KB through the multicast sender and receiver, in two
// network namespaces of our own, each picture checked whole on arrival; and the same
// datagrams sent by a bare sendmmsg and a bare sendto loop. The sender's CPU time per picture
// should stay at most 1.5 times the bare loops'. Its wall time is set by the stream's pace
// of one fragment per millisecond. A bare sendmmsg loop that keeps the same pace (the
// sender's bursts, a wait after each) shows what the pace itself costs: where waking up is
// dear, as in a virtual machine, that is most of the sender's time.
#include "platform/jpegkit/JpegKit.h"
#include "platform/net/Udp.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"
#include "whiteboard/camera/sharing/MulticastImageReceiver.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace LxTelmir;
using Side = NetnsPair::Side;

namespace {

const uint32_t kGroup = inet_addr("239.254.1.8");
const uint16_t kPort = htons(7400);
const uint16_t kBarePort = htons(7401);

const NetnsPair& namespaces()
{
    static NetnsPair pair;
    return pair;
}

// A camera-like picture: smooth shading with fine texture, at the quality that brings it
// nearest 300 KB.
const std::vector<BYTE>& picture()
{
    static const std::vector<BYTE> jpeg = [] {
        const int w = 1920, h = 1080, stride = w * 3;
        std::vector<uint8_t> pixels(size_t(stride) * h);
        uint32_t noise = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 3; ++x) {
                noise = noise * 1664525u + 1013904223u;
                pixels[size_t(y) * stride + x] = uint8_t((x / 3 + y) / 12 + (noise >> 27));
            }
        jpegkit::Encoder encoder;
        std::vector<BYTE> best, out(4 << 20);
        for (int quality = 95; quality >= 30; quality -= 5) {
            size_t written = 0;
            encoder.WriteImage({pixels.data(), w, h, stride}, quality, out.data(), out.size(), written);
            best.assign(out.begin(), out.begin() + written);
            if (written <= 320 * 1024)
                break;
        }
        return best;
    }();
    return jpeg;
}

double threadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// The datagrams the sender makes of the picture, ready made.
std::vector<std::vector<BYTE>> datagramsOf(const std::vector<BYTE>& jpeg)
{
    std::vector<std::vector<BYTE>> out;
    out.emplace_back(kStartPacketSize);
    FillStartPacket(out.back().data(), uint32_t(jpeg.size()), 1u << 30);
    for (size_t offset = 0; offset < jpeg.size(); offset += kFragmentPayload) {
        size_t n = std::min(kFragmentPayload, jpeg.size() - offset);
        out.emplace_back(kFragmentHeaderSize + n);
        FillFragmentHeader(out.back().data(), "JPEG", uint32_t(offset), 1u << 30);
        std::memcpy(out.back().data() + kFragmentHeaderSize, jpeg.data() + offset, n);
    }
    return out;
}

// The datagrams as sendmmsg takes them, each addressed to the bare loops' port.
struct Messages {
    explicit Messages(std::vector<std::vector<BYTE>>& datagrams)
        : to(net::ToSockaddr({kGroup, kBarePort}))
        , iov(datagrams.size())
        , list(datagrams.size())
    {
        for (size_t i = 0; i < datagrams.size(); ++i) {
            iov[i] = {datagrams[i].data(), datagrams[i].size()};
            list[i].msg_hdr = {};
            list[i].msg_hdr.msg_name = &to;
            list[i].msg_hdr.msg_namelen = sizeof to;
            list[i].msg_hdr.msg_iov = &iov[i];
            list[i].msg_hdr.msg_iovlen = 1;
        }
    }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    sockaddr_in to;
    std::vector<iovec> iov;
    std::vector<mmsghdr> list;
};

// A plain member of the group on the far side that reads and drops what the bare loops send,
// so their datagrams meet a listening socket as the provider's do. It counts what arrived: a
// loop that overruns the socket's buffer has the kernel drop the rest early, which costs the
// sender less than delivering it and makes the loop look cheaper than the same work done.
class Drain {
public:
    Drain()
    {
        namespaces().RunIn(Side::B, [&] {
            fd_ = net::UdpSocket();
            if (!net::BindAny(fd_.get(), kBarePort) || !net::JoinGroup(fd_.get(), kGroup))
                fd_.reset();
        });
        thread_ = std::thread([this] {
            BYTE buffer[kDatagramSize];
            net::Ipv4Endpoint from;
            while (!stop_)
                if (net::WaitReadable(fd_.get(), 50) == net::WaitResult::Ready)
                    while (net::ReceiveDatagram(fd_.get(), buffer, sizeof buffer, from).status
                        == net::ReceiveStatus::Data)
                        ++received_;
        });
    }
    // Waits until the far side has read everything that is on its way.
    size_t Received()
    {
        for (size_t last = size_t(-1); last != received_;) {
            last = received_;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return received_;
    }
    ~Drain()
    {
        stop_ = true;
        thread_.join();
    }

private:
    UniqueFd fd_;
    std::atomic<size_t> received_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

UniqueFd bareSocket()
{
    UniqueFd fd;
    namespaces().RunIn(Side::A, [&] {
        fd = net::UdpSocket();
        net::SetMulticastTtl(fd.get(), 2);
    });
    return fd;
}

double bareCpuPerPicture = 0;
double barePacedCpuPerPicture = 0;

// The picture's datagrams through sendmmsg: all at once (burst 0), or at the sender's pace,
// in its bursts with the start packet in the first and a millisecond for every fragment.
// Gives the CPU time per picture.
double SendmmsgLoop(benchmark::State& state, size_t burst)
{
    if (!namespaces().Ready()) {
        state.SkipWithError(("no network namespaces: " + namespaces().Why()).c_str());
        return 0;
    }
    Drain drain;
    UniqueFd fd = bareSocket();
    auto datagrams = datagramsOf(picture());
    Messages sendable(datagrams);
    std::vector<mmsghdr>& messages = sendable.list;
    double cpu = 0;
    for (auto _ : state) {
        double before = threadCpuSeconds();
        timespec begin{};
        if (burst)
            clock_gettime(CLOCK_MONOTONIC, &begin);
        for (size_t sent = 0, paced = 0; sent < messages.size();) {
            const size_t lead = sent == 0 ? 1 : 0;
            const size_t count
                = burst ? std::min(burst + lead, messages.size() - sent) : messages.size() - sent;
            int n = sendmmsg(fd.get(), messages.data() + sent, unsigned(count), 0);
            if (n <= 0) {
                state.SkipWithError("sendmmsg failed");
                return 0;
            }
            sent += size_t(n);
            if (!burst)
                continue;
            paced += size_t(n) - lead;
            const long long ns = begin.tv_nsec + static_cast<long long>(paced) * 1000000;
            const timespec until{
                begin.tv_sec + static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
                ;
        }
        cpu += threadCpuSeconds() - before;
        // The receiving side's buffers drain between pictures, as they do at the stream's pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double perPicture = cpu / double(state.iterations());
    state.counters["sender_cpu_us_per_picture"] = perPicture * 1e6;
    state.counters["delivered_fraction"]
        = double(drain.Received()) / double(messages.size() * size_t(state.iterations()));
    return perPicture;
}

void BM_BareSendmmsg(benchmark::State& state)
{
    bareCpuPerPicture = SendmmsgLoop(state, 0);
}

void BM_BarePacedSendmmsg(benchmark::State& state)
{
    barePacedCpuPerPicture = SendmmsgLoop(state, MulticastImageProvider::kBurst);
}

void BM_BareSendto(benchmark::State& state)
{
    if (!namespaces().Ready())
        return state.SkipWithError(("no network namespaces: " + namespaces().Why()).c_str());
    Drain drain;
    UniqueFd fd = bareSocket();
    auto datagrams = datagramsOf(picture());
    double cpu = 0;
    for (auto _ : state) {
        double before = threadCpuSeconds();
        for (const auto& d : datagrams)
            if (!net::SendDatagram(fd.get(), d.data(), d.size(), {kGroup, kBarePort}))
                return state.SkipWithError("sendto failed");
        cpu += threadCpuSeconds() - before;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["sender_cpu_us_per_picture"] = cpu / double(state.iterations()) * 1e6;
    state.counters["delivered_fraction"]
        = double(drain.Received()) / double(datagrams.size() * size_t(state.iterations()));
}

void BM_MulticastShare(benchmark::State& state)
{
    if (!namespaces().Ready())
        return state.SkipWithError(("no network namespaces: " + namespaces().Why()).c_str());
    const std::vector<BYTE>& jpeg = picture();
    std::unique_ptr<MulticastImageProvider> provider;
    std::unique_ptr<MulticastImageReceiver> receiver;
    namespaces().RunIn(Side::A, [&] { provider = std::make_unique<MulticastImageProvider>(kGroup, kPort); });
    namespaces().RunIn(Side::B, [&] {
        receiver = std::make_unique<MulticastImageReceiver>(kPort, kGroup, NetnsPair::Address(Side::A));
    });
    if (!provider || !provider->HasSocket() || !receiver || !receiver->HasSocket())
        return state.SkipWithError("cannot open the multicast sockets");

    std::atomic<int> complete{0};
    std::atomic<bool> stop{false};
    std::thread receiving([&] {
        std::vector<BYTE> buffer(1 << 20);
        while (!stop) {
            size_t size = buffer.size();
            if (receiver->ReceiveImage(buffer.data(), size, nullptr, nullptr) && size == jpeg.size()
                && std::memcmp(buffer.data(), jpeg.data(), size) == 0)
                ++complete;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    double cpu = 0;
    int sent = 0;
    for (auto _ : state) {
        int before = complete;
        double start = threadCpuSeconds();
        provider->SendImage(nullptr, 0, jpeg.data(), jpeg.size());
        cpu += threadCpuSeconds() - start;
        ++sent;
        for (int i = 0; i < 200 && complete == before; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true;
    receiving.join();

    double perPicture = cpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
    state.counters["picture_bytes"] = double(jpeg.size());
    state.counters["complete_fraction"] = double(complete) / sent;
    state.counters["sender_cpu_us_per_picture"] = perPicture * 1e6;
    if (bareCpuPerPicture > 0)
        state.counters["cpu_vs_bare_sendmmsg"] = perPicture / bareCpuPerPicture;
    if (barePacedCpuPerPicture > 0)
        state.counters["cpu_vs_bare_paced_sendmmsg"] = perPicture / barePacedCpuPerPicture;
}

} // namespace

BENCHMARK(BM_BareSendmmsg)->UseRealTime()->Iterations(100);
BENCHMARK(BM_BarePacedSendmmsg)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSendto)->UseRealTime()->Iterations(100);
BENCHMARK(BM_MulticastShare)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);
