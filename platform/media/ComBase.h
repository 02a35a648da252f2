#pragma once
// The little of COM that the media reader's interfaces use: result codes, interface ids and
// reference-counted objects that answer which interfaces they offer.

#include "base/WinTypes.h"

#include <cstdint>

using HRESULT = int32_t;
using QWORD = uint64_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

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
