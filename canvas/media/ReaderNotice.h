#pragma once
// Waiting for a notice of the media reader, which arrives on the reader's own thread.

#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"
#include "platform/media/WMReader.h"

#include <atomic>
#include <memory>

class Event;

// The notice that ends an Open, Stop or Close request, with the result the reader sent along.
class ReaderNotice {
public:
    ReaderNotice();
    ~ReaderNotice();

    // Without the event, signals set nothing and waits end at once.
    void CreateEvent();
    void DestroyEvent();
    void Reset();
    // Remembers which notice arrived, so that a stale one does not end another wait.
    void Announce(int notice, HRESULT result);
    void Signal(HRESULT result);
    HRESULT Result() const { return result; }
    // Waits in 10 ms slices until the event is set while the last notice is `notice`, and keeps
    // the caller's windows running meanwhile (they may call in again while the reader works).
    // False without an event or when timeoutMs passes first.
    bool Wait(int notice, DWORD timeoutMs = INFINITE);

private:
    std::unique_ptr<Event> event;
    std::atomic<HRESULT> result{S_OK};
    std::atomic<int> lastNotice{-1};
};

// Reads a fixed-size header attribute; one the file lacks reads as 0. Any other failure is
// returned and leaves `value` as it was.
template <typename T> HRESULT ReadHeaderValue(IWMHeaderInfo* header, const char16_t* name, T& value)
{
    WORD stream = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    T read{};
    WORD length = sizeof read;
    const HRESULT hr
        = header->GetAttributeByName(&stream, name, &type, reinterpret_cast<BYTE*>(&read), &length);
    if (FAILED(hr) && hr != ASF_E_NOTFOUND)
        return hr;
    value = SUCCEEDED(hr) ? read : T{};
    return S_OK;
}
