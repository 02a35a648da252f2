/*
 * Converts numbers, assignments and texts to message bytes and back. The assignment functions
 * build on the single-integer ones, so the byte order is settled in one place. Readers check the
 * length only, not whether a number names a function.
 */
#include "pentools/common/CopyDataCodec.h"

#include "platform/base/ByteOrder.h"

#include <string_view>

std::vector<BYTE> Int32Payload(int32_t value)
{
    std::vector<BYTE> bytes(4);
    writeLE32(bytes.data(), uint32_t(value));
    return bytes;
}

std::optional<int32_t> ReadInt32Payload(std::span<const BYTE> payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    return int32_t(readLE32(payload.data()));
}

std::vector<BYTE> AssignmentPayload(const ButtonAssignment& functions)
{
    std::vector<BYTE> bytes;
    for (int32_t function : functions) {
        const auto one = Int32Payload(function);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

std::optional<ButtonAssignment> ReadAssignmentPayload(std::span<const BYTE> payload)
{
    // Six numbers need 24 bytes. With those present each four-byte piece below is complete, so the
    // dereference always has a value.
    if (payload.size() < 4 * kPenButtonCount)
        return std::nullopt;
    ButtonAssignment functions{};
    for (int i = 0; i < kPenButtonCount; ++i)
        functions[size_t(i)] = *ReadInt32Payload(payload.subspan(size_t(4 * i), 4));
    return functions;
}

std::vector<BYTE> TerminatedTextPayload(std::string_view text)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    // An empty text still gives one byte, the zero.
    bytes.push_back(0);
    return bytes;
}
