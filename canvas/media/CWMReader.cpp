/*
 * Drives a Windows Media reader through one file and passes the chosen output's samples to the
 * sink. Init and SetPlayer must come before Open, and Open before Start. Open and Close turn the
 * reader's asynchronous requests into waiting calls: OnStatus announces the outcome on the
 * reader's thread, which ends the wait. During playback AllocateForOutput lends a pool sample, the
 * reader fills it, and OnSample hands its bytes to the sink's Play. player, timeElapsed and
 * endReached are atomic because both threads use them.
 */
#include "canvas/media/CWMReader.h"

#include "canvas/media/CLxPlayer.h"
#include "canvas/media/CWMSample.h"
#include "platform/ui/MessageBox.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int samplePoolSize = 12;
constexpr int bufferingQueries = 1000;

} // namespace

CWMReader::CWMReader(int video)
    : isVideo(video)
{
}

CWMReader::~CWMReader()
{
    // Close waits for the reader's closed notice, so it must run before Exit deletes the reader.
    // It returns early when the reader refuses to close, and then the Uninit below frees the pool.
    Close();
    Exit();
    sampleAdmin.Uninit();
}

int CWMReader::Init()
{
    if (wmReader)
        return 1;
    notices.CreateEvent();
    wmReader = std::make_unique<WMReader>();
    return 1;
}

void CWMReader::Exit()
{
    headerInfo = nullptr;
    wmReader.reset();
    notices.DestroyEvent();
    filePath.clear();
    fileArtist.reset();
}

int CWMReader::Open(const char16_t* path)
{
    if (!path || !wmReader || !player)
        return 0;
    notices.Reset();
    Close();
    filePath = path;

    const HRESULT request = wmReader->Open(path, this);
    if (FAILED(request)) {
        AfxMessageBox("Could not open the specified file.", MB_OK);
        Close();
        return 0;
    }
    // The request has merely started the work; the reader reports the outcome through OnStatus,
    // and Result holds it after the wait.
    notices.Wait(WMT_OPENED, INFINITE);
    if (FAILED(notices.Result())) {
        Close();
        return 0;
    }
    headerInfo = wmReader->HeaderInfo();
    ReadHeaderAttributes();
    if (!ChooseOutput()) {
        Close();
        return 0;
    }
    DWORD largest = 0;
    wmReader->GetMaxOutputSampleSize(outputNumber, &largest);
    wmReader->SetAllocateForOutput(outputNumber, TRUE);
    // The pool is filled before Open returns, because AllocateForOutput gets null from an empty
    // one.
    sampleAdmin.Init(samplePoolSize, largest);
    return 1;
}

// An attribute that the file lacks counts as absent (null, 0); any other failure leaves that
// one and those after it as they were.
void CWMReader::ReadHeaderAttributes()
{
    WORD stream = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
    WORD length = 0;

    HRESULT hr = headerInfo->GetAttributeByName(&stream, g_wszWMAuthor, &type, nullptr, &length);
    if (SUCCEEDED(hr)) {
        // The first call gave the length in bytes. The extra char16_t stays zero and ends the
        // string even if the value has no terminator: 10 bytes of text get a 12-byte buffer.
        std::vector<BYTE> text(length + sizeof(char16_t), 0);
        hr = headerInfo->GetAttributeByName(&stream, g_wszWMAuthor, &type, text.data(), &length);
        if (SUCCEEDED(hr))
            fileArtist = std::u16string(reinterpret_cast<const char16_t*>(text.data()));
    }
    if (hr == ASF_E_NOTFOUND)
        fileArtist.reset();
    else if (FAILED(hr))
        return;

    if (SUCCEEDED(ReadHeaderValue(headerInfo, g_wszWMDuration, fileDuration))
        && SUCCEEDED(ReadHeaderValue(headerInfo, g_wszWMSeekable, seekable)))
        ReadHeaderValue(headerInfo, g_wszWMBroadcast, broadcast);
}

bool CWMReader::ChooseOutput()
{
    DWORD count = 0;
    if (FAILED(wmReader->GetOutputCount(&count)))
        return false;
    const MajorType wanted = isVideo ? MajorType::Video : MajorType::Audio;
    for (DWORD output = 0; output < count; ++output) {
        WM_MEDIA_TYPE type;
        if (FAILED(wmReader->GetOutputProps(output, &type)) || type.majortype != wanted)
            continue;
        // The first output of the wanted kind wins; OnSample uses this number to pass over samples
        // of other outputs.
        outputNumber = output;
        player.load()->SetInputFormat(type.format.data(), int32_t(type.format.size()));
        return true;
    }
    return false;
}

int CWMReader::Start(uint64_t position)
{
    playing = 1;
    // The sink opens before the reader starts, because samples can arrive on the reader's thread
    // as soon as it does.
    if (CLxPlayer* sink = player.load())
        sink->Open();
    if (!wmReader)
        return 0;
    // Set before the reader starts, or it could overwrite the time of the first sample.
    timeElapsed = kNoSampleYet;
    return SUCCEEDED(wmReader->Start(position, 0, 1.0f));
}

int CWMReader::Pause()
{
    playing = 0;
    if (CLxPlayer* sink = player.load())
        sink->Pause();
    if (!wmReader)
        return 0;
    return SUCCEEDED(wmReader->Pause());
}

int CWMReader::Resume()
{
    playing = 1;
    if (CLxPlayer* sink = player.load())
        sink->Resume();
    if (!wmReader)
        return 0;
    return SUCCEEDED(wmReader->Resume());
}

int CWMReader::Stop()
{
    playing = 0;
    if (!wmReader || FAILED(wmReader->Stop()))
        return 0;
    CLxPlayer* sink = player.load();
    return sink ? sink->Stop() : 1;
}

int CWMReader::Close()
{
    if (wmReader) {
        // Cleared before the request: a closed notice that arrived ahead of a later Reset would be
        // lost, and the wait would not end.
        notices.Reset();
        if (FAILED(wmReader->Close()))
            return 0;
        notices.Wait(WMT_CLOSED, INFINITE);
        // Every sample is back: the reader hands none out after its closed notice.
        sampleAdmin.Uninit();
        headerInfo = nullptr;
    }
    CLxPlayer* sink = player.load();
    return sink ? sink->Close() : 1;
}

int CWMReader::IsPlaybackCompleted()
{
    CLxPlayer* sink = player.load();
    // The reader's end is not enough, as the sink may still hold samples it has yet to play.
    return endReached && !(sink && sink->HasPending());
}

void CWMReader::SetAsyncEvent(HRESULT result)
{
    notices.Signal(result);
}

HRESULT CWMReader::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // The two callback interfaces are separate bases with their own addresses, so each needs its
    // own cast; IUnknown is answered through the first.
    if (riid == IID_IUnknown || riid == IID_IWMReaderCallback) {
        *object = static_cast<IWMReaderCallback*>(this);
    } else if (riid == IID_IWMReaderCallbackAdvanced) {
        *object = static_cast<IWMReaderCallbackAdvanced*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CWMReader::AddRef()
{
    return ULONG(++refCount);
}

// The embedding object holds the first reference, so the reader's releases never delete it.
ULONG CWMReader::Release()
{
    const long count = --refCount;
    if (count == 0)
        delete this;
    return ULONG(count);
}

HRESULT CWMReader::OnStatus(WMT_STATUS status, HRESULT result)
{
    switch (status) {
    case WMT_OPENED:
    case WMT_STOPPED:
    case WMT_CLOSED:
        notices.Announce(status, result);
        break;
    case WMT_ERROR:
    case WMT_EOF:
    case WMT_END_OF_STREAMING:
    case WMT_MISSING_CODEC:
        // Errors and a missing codec count as the end too, so IsPlaybackCompleted can turn true
        // after a failure.
        endReached = 1;
        break;
    case WMT_STARTED:
        endReached = 0;
        break;
    case WMT_BUFFERING_START:
        // Holds the calling thread until the buffer is full, for at most 1000 steps of 100 ms,
        // about 100 seconds; a failed query ends it sooner.
        for (int i = 0; i < bufferingQueries; ++i) {
            DWORD percent = 0;
            QWORD buffering = 0;
            if (!wmReader || FAILED(wmReader->GetBufferProgress(&percent, &buffering)))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (percent >= 100)
                break;
        }
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CWMReader::OnSample(DWORD output, QWORD time, QWORD, DWORD, INSSBuffer* sample)
{
    if (output != outputNumber)
        return S_OK;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!sample || FAILED(sample->GetBufferAndLength(&bytes, &length)))
        return E_FAIL;
    // Stored before Play, so the time moves on even when the sink refuses the sample.
    timeElapsed = time;
    CLxPlayer* sink = player.load();
    return sink && sink->Play(bytes, length, time) ? S_OK : E_FAIL;
}

HRESULT CWMReader::OnStreamSample(WORD, QWORD, QWORD, DWORD, INSSBuffer*)
{
    return E_NOTIMPL;
}

HRESULT CWMReader::OnTime(QWORD)
{
    return S_OK;
}

HRESULT CWMReader::OnStreamSelection(WORD, const WORD*)
{
    return S_OK;
}

HRESULT CWMReader::OnOutputPropsChanged(DWORD, const WM_MEDIA_TYPE*)
{
    return S_OK;
}

HRESULT CWMReader::AllocateForStream(WORD, DWORD, INSSBuffer**)
{
    return E_NOTIMPL;
}

HRESULT CWMReader::AllocateForOutput(DWORD, DWORD size, INSSBuffer** sample)
{
    if (!sample)
        return E_POINTER;
    // The sample already carries the reader's reference. The call blocks while every sample is
    // out.
    CWMSample* free = sampleAdmin.GetEmptySample(size);
    *sample = free;
    return free ? S_OK : E_OUTOFMEMORY;
}
