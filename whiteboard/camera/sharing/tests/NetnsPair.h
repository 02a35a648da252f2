#pragma once
// Two network namespaces of our own joined by a veth pair, so multicast traffic never
// touches the machine's interfaces: side A has 10.77.0.1 (and 10.77.0.3 for a stranger),
// side B 10.77.0.2, and each routes the multicast range over the pair. Creating them needs
// root and iproute2; without them Ready() is false and Why() says what is missing.

#include <cstdint>
#include <functional>
#include <string>

class NetnsPair {
public:
    enum class Side { A, B };

    // Without the stranger, side A has one address, which is then every packet's source.
    explicit NetnsPair(bool withStranger = true);
    ~NetnsPair();
    NetnsPair(const NetnsPair&) = delete;
    NetnsPair& operator=(const NetnsPair&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }

    // Gives the side's end of the pair one more address ("10.77.0.4/24"), as for a second
    // computer on that side; true when it took.
    bool AddAddress(Side side, const std::string& cidr) const;

    // Runs fn on a thread inside the side's namespace; sockets made there stay in it.
    void RunIn(Side side, const std::function<void()>& fn) const;

    // The namespace's name (for ip netns exec) and the name of its end of the pair.
    std::string Name(Side side) const { return name(side); }
    std::string Interface(Side side) const { return (side == Side::A ? "lxa" : "lxb") + tag_; }

    // Network order.
    static uint32_t Address(Side side);
    static uint32_t StrangerAddress();

private:
    std::string name(Side side) const;

    std::string tag_;
    bool ready_ = false;
    bool created_ = false;
    std::string why_;
};
