/*
 * Translates property requests into control transfers on one extension unit, with the property id
 * as the selector. Request checks sizes and the property set, copies the header to the output,
 * then forwards a set or a get. Status replies go through GetInto, since their length has to be
 * asked from the unit first.
 */
#include "platform/capture/ExtensionUnitPropertyChannel.h"

#include "platform/base/ByteOrder.h"
#include "platform/capture/CameraProperty.h"
#include "platform/capture/ExtensionUnitControl.h"

#include <algorithm>
#include <cstring>

namespace capture {

namespace {

constexpr size_t kValueOffset = 24;
constexpr size_t kReplyOffset = 28;
constexpr uint16_t kReplySize = 6;

} // namespace

ExtensionUnitPropertyChannel::ExtensionUnitPropertyChannel(std::unique_ptr<ExtensionUnitControl> unit)
    : unit_(std::move(unit))
{
}

// Defined here because the header only declares ExtensionUnitControl, and unique_ptr needs the
// complete type to delete it.
ExtensionUnitPropertyChannel::~ExtensionUnitPropertyChannel() = default;

bool ExtensionUnitPropertyChannel::Request(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    // The input needs 24 header bytes and 4 value bytes, 28 in all; the output must reach the end
    // of the reply, 28 + 6 = 34.
    if (!in || !out || inSize < kValueOffset + 4 || outSize < kReplyOffset + kReplySize)
        return false;
    if (!std::equal(kCameraCommandPropertySet.begin(), kCameraCommandPropertySet.end(), in))
        return false;
    const uint32_t id = readLE32(in + 16);
    const uint32_t flags = readLE32(in + 20);
    std::memcpy(out, in, kPropertyHeaderSize);
    if (flags == kPropertySet && (id == kPropertyCommand || id == kPropertyInquiry))
        return unit_->SetCurrent(uint8_t(id), in + kValueOffset, 4);
    if (flags != kPropertyGet)
        return false;
    if (id == kPropertyReply)
        return unit_->GetCurrent(uint8_t(id), out + kReplyOffset, kReplySize);
    if (id == kPropertyStatus)
        return GetInto(uint8_t(id), out + kReplyOffset, outSize - kReplyOffset);
    return false;
}

// A control of the unit's own length, cut to the room there is.
bool ExtensionUnitPropertyChannel::GetInto(uint8_t selector, uint8_t* out, size_t room)
{
    uint16_t length = 0;
    // A control longer than the room is refused, not shortened: a 160-byte buffer leaves 132
    // bytes, so a length of 140 fails.
    if (!unit_->GetLength(selector, &length) || length == 0 || length > room)
        return false;
    return unit_->GetCurrent(selector, out, length);
}

} // namespace capture
