#pragma once
// Plays one stream of a Windows Media file (WMV, WMA, ASF and the other files the media reader
// reads) into a media sink: a reader built for video hands the file's video output to its sink,
// one built for audio the audio output. It is at the same time the reader's callback object:
// the reader calls it on the reader's own thread, and allocates the chosen output's samples
// from its pool.
//
// Open and Close wait for the reader's notice while running the calling thread's messages in
// 10 ms slices, so the caller's windows stay responsive (and may re-enter) meanwhile.

#include "canvas/media/CSampleAdmin.h"
#include "canvas/media/ReaderNotice.h"
#include "platform/media/WMReader.h"
#include "platform/media/WMReaderCallback.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class CLxPlayer;

class CWMReader : public IWMReaderCallback, public IWMReaderCallbackAdvanced {
public:
    // GetTimeElapsed between Start and the first sample.
    static constexpr uint64_t kNoSampleYet = 0x123456789;

    explicit CWMReader(int video = 0);
    virtual ~CWMReader();
    CWMReader(const CWMReader&) = delete;
    CWMReader& operator=(const CWMReader&) = delete;

    int Init();
    // Not owned; set before Open.
    void SetPlayer(CLxPlayer* sink) { player = sink; }
    int Open(const char16_t* path);
    // 100-ns units from the file's start.
    int Start(uint64_t position);
    int Pause();
    int Resume();
    int Stop();
    int Close();
    void Exit();

    int IsPlaying() const { return playing; }
    int IsPlaybackCompleted();
    uint64_t GetTimeElapsed() const { return timeElapsed; }
    uint64_t GetFileDuration() const { return fileDuration; }
    // Owned by the reader; null when the file has no author.
    const char16_t* GetFileArtist() const { return fileArtist ? fileArtist->c_str() : nullptr; }
    int IsSeekable() const { return seekable; }
    int IsBroadcast() const { return broadcast; }
    void SetAsyncEvent(HRESULT result);

    // The reader's callbacks.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT OnStatus(WMT_STATUS status, HRESULT result) override;
    HRESULT OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample) override;
    HRESULT OnStreamSample(WORD stream, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample) override;
    HRESULT OnTime(QWORD time) override;
    HRESULT OnStreamSelection(WORD count, const WORD* streams) override;
    HRESULT OnOutputPropsChanged(DWORD output, const WM_MEDIA_TYPE* type) override;
    HRESULT AllocateForStream(WORD stream, DWORD size, INSSBuffer** sample) override;
    HRESULT AllocateForOutput(DWORD output, DWORD size, INSSBuffer** sample) override;

private:
    void ReadHeaderAttributes();
    bool ChooseOutput();

    std::unique_ptr<WMReader> wmReader;
    IWMHeaderInfo* headerInfo = nullptr;
    // Set from the UI thread while the reader's thread hands it samples.
    std::atomic<CLxPlayer*> player{nullptr};
    int isVideo;
    std::u16string filePath;
    std::optional<std::u16string> fileArtist;
    uint64_t fileDuration = 0;
    std::atomic<uint64_t> timeElapsed{0};
    int seekable = 1;
    int broadcast = 0;
    std::atomic<int> endReached{0};
    DWORD outputNumber = 0;
    std::atomic<long> refCount{1};
    ReaderNotice notices;
    std::atomic<int> playing{0};
    CSampleAdmin sampleAdmin;
};
