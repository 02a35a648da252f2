#include "canvas/media/CAudioPlay.h"

#include <vector>

CAudioPlay::CAudioPlay() = default;

CAudioPlay::~CAudioPlay()
{
    Exit();
}

HRESULT CAudioPlay::Init()
{
    if (wmReader)
        return S_OK;
    notices.CreateEvent();
    wmReader = std::make_unique<WMReader>();
    return S_OK;
}

void CAudioPlay::Exit()
{
    // The reader goes first: destroying it stops it without further notices or samples.
    headerInfo = nullptr;
    wmReader.reset();
    waveSink.Close();
    deviceOpen = false;
    notices.DestroyEvent();
    filePath.clear();
}

HRESULT CAudioPlay::Open(const char16_t* path)
{
    if (!path)
        return E_INVALIDARG;
    if (!wmReader)
        return E_UNEXPECTED;
    notices.Reset();
    Close();
    filePath = path;

    HRESULT hr = wmReader->Open(path, this);
    if (SUCCEEDED(hr)) {
        notices.Wait(WMT_OPENED);
        hr = notices.Result();
    }
    if (SUCCEEDED(hr)) {
        headerInfo = wmReader->HeaderInfo();
        hr = ReadHeaderAttributes();
    }
    if (SUCCEEDED(hr))
        hr = ChooseAudioOutput();
    if (FAILED(hr)) {
        Close();
        return hr;
    }
    return S_OK;
}

HRESULT CAudioPlay::ReadHeaderAttributes()
{
    WORD stream = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    WORD length = 0;
    // The descriptive ones are not kept; only a file that cannot answer fails.
    for (const char16_t* name : {g_wszWMTitle, g_wszWMAuthor, g_wszWMCopyright}) {
        const HRESULT hr = headerInfo->GetAttributeByName(&stream, name, &type, nullptr, &length);
        if (FAILED(hr) && hr != ASF_E_NOTFOUND)
            return hr;
    }

    HRESULT hr = ReadHeaderValue(headerInfo, g_wszWMDuration, fileDuration);
    if (SUCCEEDED(hr))
        hr = ReadHeaderValue(headerInfo, g_wszWMSeekable, seekable);
    if (SUCCEEDED(hr))
        hr = ReadHeaderValue(headerInfo, g_wszWMBroadcast, broadcast);
    return hr;
}

HRESULT CAudioPlay::ChooseAudioOutput()
{
    DWORD count = 0;
    HRESULT hr = wmReader->GetOutputCount(&count);
    if (FAILED(hr))
        return hr;
    for (DWORD output = 0; output < count; ++output) {
        WM_MEDIA_TYPE type;
        if (FAILED(wmReader->GetOutputProps(output, &type)) || type.majortype != MajorType::Audio)
            continue;
        if (!waveSink.SetInputFormat(type.format.data(), int32_t(type.format.size())))
            return E_UNEXPECTED;
        outputNumber = output;
        return S_OK;
    }
    return E_UNEXPECTED;
}

HRESULT CAudioPlay::Start(QWORD position)
{
    if (!wmReader)
        return E_UNEXPECTED;
    // The first start opens the device; a later one drops what is still queued.
    if (!waveSink.Open())
        return E_FAIL;
    deviceOpen = true;
    return wmReader->Start(position, 0, 1.0f);
}

HRESULT CAudioPlay::Pause()
{
    if (!wmReader)
        return E_UNEXPECTED;
    if (deviceOpen && !waveSink.Pause())
        return E_FAIL;
    return wmReader->Pause();
}

HRESULT CAudioPlay::Resume()
{
    if (!wmReader)
        return E_UNEXPECTED;
    if (deviceOpen && !waveSink.Resume())
        return E_FAIL;
    return wmReader->Resume();
}

HRESULT CAudioPlay::Stop()
{
    if (!wmReader)
        return E_UNEXPECTED;
    notices.Reset();
    const HRESULT hr = wmReader->Stop();
    if (FAILED(hr))
        return hr;
    if (deviceOpen) {
        // Samples handed over before the stopped notice would still play after an earlier reset.
        notices.Wait(WMT_STOPPED);
        if (!waveSink.Stop())
            return E_FAIL;
    }
    return S_OK;
}

HRESULT CAudioPlay::Close()
{
    if (wmReader) {
        notices.Reset();
        const HRESULT hr = wmReader->Close();
        // No file open is no failure here: Open closes whatever was open first.
        if (FAILED(hr) && hr != NS_E_INVALID_REQUEST)
            return hr;
        if (SUCCEEDED(hr))
            notices.Wait(WMT_CLOSED);
        headerInfo = nullptr;
    }
    if (deviceOpen) {
        deviceOpen = false;
        if (!waveSink.Close())
            return E_FAIL;
    }
    return S_OK;
}

void CAudioPlay::SetAsyncEvent(HRESULT result)
{
    notices.Signal(result);
}

HRESULT CAudioPlay::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IWMReaderCallback) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IWMReaderCallback*>(this);
    AddRef();
    return S_OK;
}

ULONG CAudioPlay::AddRef()
{
    return ULONG(++refCount);
}

// The embedding sound player holds the first reference, so the reader's releases never delete it.
ULONG CAudioPlay::Release()
{
    const long count = --refCount;
    if (count == 0)
        delete this;
    return ULONG(count);
}

HRESULT CAudioPlay::OnStatus(WMT_STATUS status, HRESULT result)
{
    switch (status) {
    case WMT_ERROR:
    case WMT_EOF:
    case WMT_MISSING_CODEC:
        // The reader cannot be released on its own thread, and the device still plays what is
        // queued: both go with the owner's Stop and Exit.
        endReached = 1;
        break;
    case WMT_OPENED:
    case WMT_STOPPED:
    case WMT_CLOSED:
        notices.Announce(status, result);
        break;
    case WMT_STARTED:
        endReached = 0;
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CAudioPlay::OnSample(DWORD output, QWORD time, QWORD, DWORD, INSSBuffer* sample)
{
    if (output != outputNumber)
        return S_OK;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!sample || FAILED(sample->GetBufferAndLength(&bytes, &length)))
        return S_OK;
    // A block that cannot be queued ends playback; only the request is made here, as the stopped
    // notice comes on this very thread.
    if (!waveSink.Play(bytes, length, time) && wmReader)
        wmReader->Stop();
    return S_OK;
}
