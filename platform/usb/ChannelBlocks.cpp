/*
 * Packs request structs into the channel's fixed little-endian blocks and unpacks them again, with
 * no state kept between calls. The encoders start from zero-filled storage, so bytes they do not
 * write go out as 0. The decoders test the pointer and the size before the first read and return
 * nothing on a mismatch. They check shape, not meaning: selectors, pipe numbers and directions
 * pass through as they came. The interface information is the one variable-length layout, so its
 * decoder also weighs the stated length against the pipe count.
 */
#include "platform/usb/ChannelBlocks.h"

#include "platform/base/ByteOrder.h"

namespace usb {

VendorRequestBlock EncodeControlRequest(const ControlRequest& request)
{
    VendorRequestBlock block{};
    block[0] = request.toHost ? 1 : 0;
    block[1] = request.type;
    block[2] = request.recipient;
    block[4] = request.request;
    writeLE16(block.data() + 6, request.value);
    writeLE16(block.data() + 8, request.index);
    return block;
}

std::optional<ControlRequest> DecodeControlRequest(const uint8_t* block, size_t size)
{
    // The size comes from the array type itself, so this test follows the type that
    // EncodeControlRequest fills.
    if (!block || size != std::tuple_size_v<VendorRequestBlock>)
        return std::nullopt;
    // The braces fill the members by position, so their order must follow ControlRequest's
    // declaration. Any nonzero direction byte becomes true; a block with 2 there would encode
    // again as 1.
    return ControlRequest{
        block[0] != 0, block[1], block[2], block[4], readLE16(block + 6), readLE16(block + 8)};
}

ControlRequest CameraControlRequest(bool inquiry, const std::array<uint8_t, 4>& bytes)
{
    // The four bytes survive the trip unchanged: 34 12 78 56 (hex) becomes value 0x1234 and index
    // 0x5678, and EncodeControlRequest writes them back in the same order at offsets 6 to 9.
    return {inquiry, kRequestTypeVendor, kRecipientOther, uint8_t(inquiry ? 2 : 1), readLE16(bytes.data()),
        readLE16(bytes.data() + 2)};
}

std::array<uint8_t, kSimpleVendorRequestSize> EncodeSimpleVendorRequest(const SimpleVendorRequest& request)
{
    std::array<uint8_t, kSimpleVendorRequestSize> block{};
    block[0] = request.request;
    writeLE16(block.data() + 2, request.value);
    writeLE16(block.data() + 4, request.index);
    writeLE16(block.data() + 6, request.length);
    block[8] = request.toHost ? 1 : 0;
    return block;
}

std::optional<SimpleVendorRequest> DecodeSimpleVendorRequest(const uint8_t* block, size_t size)
{
    // A longer buffer is accepted and the bytes past the ninth are ignored, unlike the control
    // request, whose size must match exactly.
    if (!block || size < kSimpleVendorRequestSize)
        return std::nullopt;
    return SimpleVendorRequest{
        block[0], readLE16(block + 2), readLE16(block + 4), readLE16(block + 6), block[8] != 0};
}

std::array<uint8_t, kStringRequestSize> EncodeStringRequest(const StringRequest& request)
{
    std::array<uint8_t, kStringRequestSize> block{};
    block[0] = request.index;
    writeLE16(block.data() + 2, request.languageId);
    return block;
}

std::optional<StringRequest> DecodeStringRequest(const uint8_t* block, size_t size)
{
    if (!block || size < kStringRequestSize)
        return std::nullopt;
    return StringRequest{block[0], readLE16(block + 2)};
}

std::optional<InterfaceChoice> DecodeInterfaceChoice(const uint8_t* block, size_t size)
{
    if (!block || size < kInterfaceChoiceSize)
        return std::nullopt;
    return InterfaceChoice{block[0], block[1]};
}

std::array<uint8_t, kFeatureRequestSize> EncodeFeatureRequest(const FeatureRequest& request)
{
    std::array<uint8_t, kFeatureRequestSize> block{};
    writeLE16(block.data(), request.selector);
    writeLE16(block.data() + 2, request.index);
    return block;
}

std::optional<FeatureRequest> DecodeFeatureRequest(const uint8_t* block, size_t size)
{
    if (!block || size != kFeatureRequestSize)
        return std::nullopt;
    return FeatureRequest{readLE16(block), readLE16(block + 2)};
}

std::array<uint8_t, kIsoRequestSize> EncodeIsoRequest(const IsoRequest& request)
{
    std::array<uint8_t, kIsoRequestSize> block{};
    // The array order is the wire order: entry i lands at offset 4 * i, so packetsPerTransfer (i =
    // 3) starts at byte 12. DecodeIsoRequest reads the same offsets.
    const uint32_t fields[5] = {request.pipe, request.packetSize, request.packetCount,
        request.packetsPerTransfer, request.transfersInFlight};
    for (size_t i = 0; i < 5; ++i)
        writeLE32(block.data() + 4 * i, fields[i]);
    return block;
}

std::optional<IsoRequest> DecodeIsoRequest(const uint8_t* block, size_t size)
{
    if (!block || size != kIsoRequestSize)
        return std::nullopt;
    return IsoRequest{readLE32(block), readLE32(block + 4), readLE32(block + 8), readLE32(block + 12),
        readLE32(block + 16)};
}

std::optional<uint32_t> DecodePipeNumber(const uint8_t* block, size_t size)
{
    // Only the size is tested here; whether such a pipe exists is left to the code that uses the
    // number.
    if (!block || size < kPipeNumberSize)
        return std::nullopt;
    return readLE32(block);
}

std::optional<uint16_t> DecodeFirmwareAddress(const uint8_t* block, size_t size)
{
    if (!block || size != kFirmwareAddressSize)
        return std::nullopt;
    return readLE16(block);
}

std::vector<uint8_t> EncodeInterfaceInformation(const InterfaceRecord& record)
{
    // The whole size is fixed before any write: two pipes give 16 + 2 * 20 = 56 bytes, which is
    // also the length stored at offset 0. Byte 7 is never written and stays 0.
    std::vector<uint8_t> bytes(kInterfaceHeaderSize + record.pipes.size() * kPipeRecordSize);
    writeLE16(bytes.data(), uint16_t(bytes.size()));
    bytes[2] = record.number;
    bytes[3] = record.alternate;
    bytes[4] = record.interfaceClass;
    bytes[5] = record.subClass;
    bytes[6] = record.protocol;
    writeLE32(bytes.data() + 8, record.handle);
    writeLE32(bytes.data() + 12, uint32_t(record.pipes.size()));
    for (size_t i = 0; i < record.pipes.size(); ++i) {
        const PipeRecord& pipe = record.pipes[i];
        // Records follow the header without gaps, so pipe 1 starts at 16 + 20 = 36.
        uint8_t* at = bytes.data() + kInterfaceHeaderSize + i * kPipeRecordSize;
        writeLE16(at, pipe.maxPacket);
        at[2] = pipe.endpoint;
        at[3] = pipe.interval;
        writeLE32(at + 4, pipe.type);
        writeLE32(at + 8, pipe.handle);
        writeLE32(at + 12, pipe.maxTransfer);
        writeLE32(at + 16, pipe.flags);
    }
    return bytes;
}

std::optional<InterfaceRecord> DecodeInterfaceInformation(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < kInterfaceHeaderSize)
        return std::nullopt;
    const size_t length = readLE16(bytes);
    // Held in 64 bits so the product below cannot wrap. In 32 bits a count of 214748365 times 20
    // would come out as 4 and pass the length test.
    const uint64_t pipes = readLE32(bytes + 12);
    // Once this passes, each record the loop reads lies within the stated length, and that length
    // within the buffer. With length 56, two pipes fit (16 + 40) and three (76) are refused; spare
    // bytes after the last record are tolerated.
    if (length < kInterfaceHeaderSize || length > size
        || kInterfaceHeaderSize + pipes * kPipeRecordSize > length)
        return std::nullopt;
    InterfaceRecord record{bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], readLE32(bytes + 8), {}};
    for (size_t i = 0; i < pipes; ++i) {
        const uint8_t* at = bytes + kInterfaceHeaderSize + i * kPipeRecordSize;
        record.pipes.push_back({readLE16(at), at[2], at[3], readLE32(at + 4), readLE32(at + 8),
            readLE32(at + 12), readLE32(at + 16)});
    }
    return record;
}

} // namespace usb
