#pragma once
// An H.264 stream of one YUY2 picture, as a camera that streams H.264 sends it: one sample
// per picture in Annex B form, every key picture led by its parameter sets, no B pictures.

#include <cstdint>
#include <vector>

namespace capture {

// `count` samples with a key picture every `keyInterval`; empty when no H.264 encoder opens.
std::vector<std::vector<uint8_t>> encodeH264Pictures(
    const std::vector<uint8_t>& yuy2, int width, int height, int count, int keyInterval);

} // namespace capture
