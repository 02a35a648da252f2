#pragma once
// What the media reader (media/WMReader.h) hands its caller: status notices, decoded samples in
// buffers, and the formats of its outputs. All of it arrives on the reader's own thread.

#include "platform/audio/WaveOut.h"
#include "platform/base/Dib.h"
#include "platform/media/ComBase.h"

#include <vector>

// A sample's bytes. The reader releases a sample once OnSample has returned.
class INSSBuffer : public IUnknown {
public:
    virtual HRESULT GetLength(DWORD* length) = 0;
    virtual HRESULT SetLength(DWORD length) = 0;
    virtual HRESULT GetMaxLength(DWORD* length) = 0;
    virtual HRESULT GetBuffer(BYTE** buffer) = 0;
    virtual HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) = 0;

protected:
    ~INSSBuffer() = default;
};

enum WMT_STATUS {
    WMT_ERROR, // playback ended on a fault of the file
    WMT_OPENED,
    WMT_BUFFERING_START,
    WMT_BUFFERING_STOP,
    WMT_EOF, // every sample has been delivered
    WMT_END_OF_STREAMING,
    WMT_MISSING_CODEC,
    WMT_STARTED,
    WMT_STOPPED,
    WMT_CLOSED,
};

// Sample flags.
inline constexpr DWORD WM_SF_CLEANPOINT = 0x1; // a sample that decodes on its own

class IWMReaderCallback : public IUnknown {
public:
    // result is the outcome of the request the notice ends (opened, stopped, closed, error).
    virtual HRESULT OnStatus(WMT_STATUS status, HRESULT result) = 0;
    // time and duration in 100-ns units; a failure counts the sample as not played.
    virtual HRESULT OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample) = 0;

protected:
    ~IWMReaderCallback() = default;
};

enum class MajorType { Video, Audio };

// The format of an output as the reader delivers it. format holds a WAVEFORMATEX (16-bit PCM)
// for audio, a VIDEOINFOHEADER (24- or 32-bit BI_RGB, bottom-up rows) for video.
struct WM_MEDIA_TYPE {
    MajorType majortype = MajorType::Audio;
    std::vector<BYTE> format;
};

// Asked of the callback object with IID_IWMReaderCallbackAdvanced. The reader calls
// AllocateForOutput for the outputs the caller chose to allocate (WMReader::SetAllocateForOutput);
// the others are only here because the interface has them.
class IWMReaderCallbackAdvanced : public IUnknown {
public:
    virtual HRESULT OnStreamSample(WORD stream, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample)
        = 0;
    virtual HRESULT OnTime(QWORD time) = 0;
    virtual HRESULT OnStreamSelection(WORD count, const WORD* streams) = 0;
    virtual HRESULT OnOutputPropsChanged(DWORD output, const WM_MEDIA_TYPE* type) = 0;
    virtual HRESULT AllocateForStream(WORD stream, DWORD size, INSSBuffer** sample) = 0;
    // A buffer of at least size bytes with a reference for the reader; a failure drops the sample.
    virtual HRESULT AllocateForOutput(DWORD output, DWORD size, INSSBuffer** sample) = 0;

protected:
    ~IWMReaderCallbackAdvanced() = default;
};

using REFERENCE_TIME = int64_t; // 100-ns units

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);
