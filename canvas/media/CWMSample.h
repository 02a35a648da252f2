#pragma once
// A sample buffer of a reader's pool: when the last reference is released it goes back to its
// pool instead of being deleted.

#include "platform/media/WMReaderCallback.h"

#include <atomic>
#include <memory>

class CSampleAdmin;

class CWMSample final : public INSSBuffer {
public:
    CWMSample(CSampleAdmin* owner, DWORD size);
    ~CWMSample() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetLength(DWORD* length) override;
    HRESULT SetLength(DWORD length) override;
    HRESULT GetMaxLength(DWORD* length) override;
    HRESULT GetBuffer(BYTE** buffer) override;
    HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) override;

    // Makes the buffer hold at least size bytes: a smaller one is replaced by one of exactly
    // that size, with nothing in use. False when memory runs out.
    bool EnsureCapacity(DWORD size);

private:
    std::atomic<long> refCount{0};
    CSampleAdmin* owner;
    std::unique_ptr<BYTE[]> buffer;
    DWORD maxLength = 0;
    DWORD length = 0;
};
