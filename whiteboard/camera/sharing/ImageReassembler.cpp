/*
 * Sorts datagrams by their four-letter tag and copies picture fragments straight to their offset,
 * so they may arrive in any order. A start packet sets the id, size and fragment flags that later
 * datagrams are checked against; after completion or a failed start, fragments are ignored until
 * another start.
 */
#include "whiteboard/camera/sharing/ImageReassembler.h"

#include "whiteboard/camera/sharing/MulticastPackets.h"
#include "whiteboard/camera/sharing/WireBytes.h"

#include <algorithm>
#include <cstring>

namespace LxTelmir {

ImageReassembler::ImageReassembler(BYTE* picture, size_t pictureCapacity, BYTE* meta, size_t metaCapacity)
    : picture_(picture)
    , pictureCapacity_(pictureCapacity)
    , meta_(meta)
    , metaCapacity_(meta ? metaCapacity : 0)
{
}

ImageReassembler::Step ImageReassembler::Take(const BYTE* datagram, size_t length)
{
    if (length < kFragmentHeaderSize)
        return Step::Waiting;
    if (length == kStartPacketSize && std::memcmp(datagram, "STAR", 4) == 0)
        return start(datagram);
    if (!current_ || std::memcmp(datagram + 8, id_, 4) != 0)
        return Step::Waiting;
    uint32_t offset = readBE32(datagram + 4);
    const BYTE* payload = datagram + kFragmentHeaderSize;
    size_t payloadLength = std::min(length - kFragmentHeaderSize, kFragmentPayload);
    if (std::memcmp(datagram, "JPEG", 4) == 0)
        return fragment(payload, payloadLength, offset);
    // Meta does not count towards completion, and a block that comes after the last fragment is
    // ignored.
    if (std::memcmp(datagram, "META", 4) == 0 && offset == 0 && payloadLength <= metaCapacity_) {
        std::memcpy(meta_, payload, payloadLength);
        metaSize_ = payloadLength;
    }
    return Step::Waiting;
}

ImageReassembler::Step ImageReassembler::start(const BYTE* datagram)
{
    // A repeated start for the open picture must not wipe the fragments already received.
    if (current_ && std::memcmp(datagram + 16, id_, 4) == 0)
        return Step::Waiting;
    size_t size = readBE32(datagram + 12);
    // Closed before the size check, so after a failure no fragment of the old picture is taken.
    current_ = false;
    metaSize_ = 0;
    if (size > pictureCapacity_)
        return Step::Failed;
    current_ = true;
    std::memcpy(id_, datagram + 16, 4);
    announced_ = size;
    // A picture of 0 bytes is still sent as one fragment, with no payload.
    missingFragments_ = size == 0 ? 1 : (size + kFragmentPayload - 1) / kFragmentPayload;
    received_.assign(missingFragments_, false);
    return Step::Waiting;
}

ImageReassembler::Step ImageReassembler::fragment(const BYTE* payload, size_t length, uint32_t offset)
{
    if (offset % kFragmentPayload != 0)
        return Step::Waiting;
    size_t slot = offset / kFragmentPayload;
    if (slot >= received_.size() || received_[slot])
        return Step::Waiting;
    // For 3000 bytes the slots begin at 0, 1460 and 2920, and the last must bring exactly 80
    // bytes. The slot check above keeps the subtraction from going below zero.
    if (length != std::min(kFragmentPayload, announced_ - offset))
        return Step::Waiting;
    received_[slot] = true;
    if (length > 0)
        std::memcpy(picture_ + offset, payload, length);
    if (--missingFragments_ > 0)
        return Step::Waiting;
    current_ = false;
    return Step::Complete;
}

} // namespace LxTelmir
