/*
 * Wraps one block of memory as a reference-counted sample that belongs to a pool. The count is
 * zero while the sample waits in the pool's list; GetEmptySample adds the taker's reference, and
 * the Release that brings it back to zero returns the sample to its owner. The owner deletes
 * samples directly, not through Release.
 */
#include "canvas/media/CWMSample.h"

#include "canvas/media/CSampleAdmin.h"

#include <new>

CWMSample::CWMSample(CSampleAdmin* owner_, DWORD size)
    : owner(owner_)
{
    EnsureCapacity(size);
}

HRESULT CWMSample::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid != IID_INSSBuffer && riid != IID_IUnknown) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<INSSBuffer*>(this);
    AddRef();
    return S_OK;
}

ULONG CWMSample::AddRef()
{
    return ULONG(++refCount);
}

ULONG CWMSample::Release()
{
    // The local count is what gets returned, because after Reuse another thread may already have
    // taken the sample and raised refCount.
    const long count = --refCount;
    if (count == 0)
        owner->Reuse(this);
    return ULONG(count);
}

HRESULT CWMSample::GetLength(DWORD* out)
{
    if (!out)
        return E_POINTER;
    *out = length;
    return S_OK;
}

HRESULT CWMSample::SetLength(DWORD newLength)
{
    if (newLength > maxLength)
        return E_INVALIDARG;
    length = newLength;
    return S_OK;
}

HRESULT CWMSample::GetMaxLength(DWORD* out)
{
    if (!out)
        return E_POINTER;
    *out = maxLength;
    return S_OK;
}

HRESULT CWMSample::GetBuffer(BYTE** out)
{
    if (!out)
        return E_POINTER;
    *out = buffer.get();
    return S_OK;
}

HRESULT CWMSample::GetBufferAndLength(BYTE** out, DWORD* outLength)
{
    if (!out || !outLength)
        return E_POINTER;
    *out = buffer.get();
    *outLength = length;
    return S_OK;
}

bool CWMSample::EnsureCapacity(DWORD size)
{
    if (buffer && maxLength >= size)
        return true;
    // At least one byte is allocated, so a size of 0 still gives a buffer. On failure the old
    // buffer is gone too, and the next call tries again.
    buffer.reset(new (std::nothrow) BYTE[size ? size : 1]);
    maxLength = buffer ? size : 0;
    length = 0;
    return buffer != nullptr;
}
