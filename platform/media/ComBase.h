#pragma once
// The little of COM that the media reader's interfaces use: result codes, interface ids and
// reference-counted objects that answer which interfaces they offer.

#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

using QWORD = uint64_t;

// The interfaces an object may be asked for.
enum class IID {
    Unknown,
    ReaderCallback,
    ReaderCallbackAdvanced,
    NSSBuffer,
};
using REFIID = IID;
inline constexpr IID IID_IUnknown = IID::Unknown;
inline constexpr IID IID_IWMReaderCallback = IID::ReaderCallback;
inline constexpr IID IID_IWMReaderCallbackAdvanced = IID::ReaderCallbackAdvanced;
inline constexpr IID IID_INSSBuffer = IID::NSSBuffer;

// Every interface starts with these three; Release deletes the object (or returns it to its
// owner) when the count reaches 0.
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
