#pragma once
// Puts one picture back together from the datagrams of the multicast stream, into the
// caller's picture and meta buffers. A start packet opens a picture (a new id replaces an
// unfinished one); fragments of the current id fill it. A picture is complete only when
// every fragment of its grid (offsets 0, 1460, 2920, ..., each as long as the sender makes
// it) has arrived; duplicates, foreign ids and fragments off the grid are ignored, so
// neither loss nor a forged fragment can pass a picture with holes as complete.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace LxTelmir {

class ImageReassembler {
public:
    enum class Step {
        Waiting, // keep receiving
        Complete, // PictureSize bytes of the picture buffer hold the picture
        Failed, // a start packet announced more than the picture buffer holds
    };

    ImageReassembler(BYTE* picture, size_t pictureCapacity, BYTE* meta, size_t metaCapacity);

    Step Take(const BYTE* datagram, size_t length);

    size_t PictureSize() const { return announced_; }
    // The meta block of the current picture; 0 until one arrived.
    size_t MetaSize() const { return metaSize_; }

private:
    Step start(const BYTE* datagram);
    Step fragment(const BYTE* payload, size_t length, uint32_t offset);

    BYTE* picture_;
    size_t pictureCapacity_;
    BYTE* meta_;
    size_t metaCapacity_;

    bool current_ = false;
    BYTE id_[4] = {};
    size_t announced_ = 0;
    size_t missingFragments_ = 0;
    std::vector<bool> received_; // one flag per fragment of the grid
    size_t metaSize_ = 0;
};

} // namespace LxTelmir
