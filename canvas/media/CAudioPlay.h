#pragma once
// Plays the sound of a media file (WMA, MP3, a sound in a video file, whatever the media reader
// decodes) through wave-out. It is the reader's callback object: notices and samples arrive on
// the reader's thread, and every audio sample is copied into a block of its own and queued on
// the device by the wave sink, whose device thread frees the blocks as they come back.
//
// Open, Stop and Close wait for the reader's notice while running the calling thread's
// messages in 10 ms slices. Results are HRESULTs.

#include "canvas/media/CWavePlayer.h"
#include "canvas/media/ReaderNotice.h"
#include "platform/media/WMReader.h"
#include "platform/media/WMReaderCallback.h"

#include <atomic>
#include <memory>
#include <string>

class CAudioPlay : public IWMReaderCallback {
public:
    CAudioPlay();
    virtual ~CAudioPlay();
    CAudioPlay(const CAudioPlay&) = delete;
    CAudioPlay& operator=(const CAudioPlay&) = delete;

    HRESULT Init();
    HRESULT Open(const char16_t* path);
    // Position in 100-ns units from the file's start.
    HRESULT Start(QWORD position);
    HRESULT Pause();
    HRESULT Resume();
    HRESULT Stop();
    HRESULT Close();
    // Releases the reader and the device and forgets the file.
    void Exit();

    int IsSeekable() const { return seekable; }
    int IsBroadcast() const { return broadcast; }
    QWORD GetFileDuration() const { return fileDuration; }
    // 1 until the started notice and again from the end, error or missing-codec notice on.
    int IsEndReached() const { return endReached; }
    void SetAsyncEvent(HRESULT result);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT OnStatus(WMT_STATUS status, HRESULT result) override;
    HRESULT OnSample(DWORD output, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample) override;

private:
    HRESULT ReadHeaderAttributes();
    HRESULT ChooseAudioOutput();

    std::atomic<int> endReached{1};
    int seekable = 0;
    int broadcast = 0;
    std::atomic<DWORD> outputNumber{0xFFFFFFFF};
    ReaderNotice notices;
    // Stands for the device, its callback and its message thread.
    CWavePlayer waveSink;
    std::unique_ptr<WMReader> wmReader;
    IWMHeaderInfo* headerInfo = nullptr;
    std::atomic<long> refCount{1};
    std::u16string filePath;
    QWORD fileDuration = 0;
    bool deviceOpen = false;
};
