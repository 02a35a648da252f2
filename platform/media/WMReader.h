#pragma once
// The asynchronous media reader: it opens a file, reports what it holds, and plays it by
// handing every decoded sample of every output to its callback at the sample's presentation
// time (audio up to kAudioLeadMs early, so that sound output never runs dry).
//
// Requests return at once; their outcome arrives later as a status notice on the reader's own
// thread: Open ends with WMT_OPENED, Start with WMT_STARTED, then the samples and at the end
// WMT_END_OF_STREAMING and WMT_EOF (or WMT_ERROR on a read fault); Stop ends with WMT_STOPPED
// and Close with WMT_CLOSED, after which no callback runs for that file. Pause and Resume hold
// and release the clock and send nothing. The reader keeps a reference on its callback from
// Open until the closed notice. Destroying the reader stops it without further notices.
//
// What a file may be is in media/MediaFile.h.

#include "platform/media/ComBase.h"
#include "platform/media/MediaFile.h"
#include "platform/media/WMReaderCallback.h"

#include <memory>

enum WMT_ATTR_DATATYPE {
    WMT_TYPE_DWORD,
    WMT_TYPE_STRING, // UTF-16 with a terminating 0
    WMT_TYPE_BINARY,
    WMT_TYPE_BOOL, // a 4-byte BOOL
    WMT_TYPE_QWORD,
    WMT_TYPE_WORD,
};

// Header attribute names.
inline constexpr char16_t g_wszWMTitle[] = u"Title";
inline constexpr char16_t g_wszWMAuthor[] = u"Author";
inline constexpr char16_t g_wszWMCopyright[] = u"Copyright";
inline constexpr char16_t g_wszWMDuration[] = u"Duration";
inline constexpr char16_t g_wszWMSeekable[] = u"Seekable";
inline constexpr char16_t g_wszWMBroadcast[] = u"Broadcast";

inline constexpr HRESULT ASF_E_NOTFOUND = HRESULT(0xC00D07F0); // the file lacks the attribute
inline constexpr HRESULT ASF_E_BUFFERTOOSMALL = HRESULT(0xC00D07D0);

// The file-level attributes of an open file.
class IWMHeaderInfo {
public:
    // stream must point at 0 (the file level). With a null value only *length (bytes) is set;
    // else *length says the room at value and gets the bytes written.
    virtual HRESULT GetAttributeByName(
        WORD* stream, const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* length)
        = 0;

protected:
    ~IWMHeaderInfo() = default;
};

class WMReader : public IWMHeaderInfo {
public:
    static constexpr int kAudioLeadMs = 500;

    WMReader();
    ~WMReader();
    WMReader(const WMReader&) = delete;
    WMReader& operator=(const WMReader&) = delete;

    // Video outputs give frames of 24 bits a pixel, or of 32 when asked before Open.
    void SetVideoBitCount(int bitCount);

    // E_INVALIDARG without path or callback, NS_E_FILE_NOT_FOUND for a path that names no
    // regular file, NS_E_INVALID_REQUEST while a file is open; the rest comes with WMT_OPENED.
    HRESULT Open(const char16_t* path, IWMReaderCallback* callback);
    // NS_E_INVALID_REQUEST when no file is open.
    HRESULT Close();

    // Valid once WMT_OPENED has come with success.
    HRESULT GetOutputCount(DWORD* count);
    HRESULT GetOutputProps(DWORD output, WM_MEDIA_TYPE* type);
    IWMHeaderInfo* HeaderInfo() { return this; }
    HRESULT GetAttributeByName(
        WORD* stream, const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* length) override;

    // Plays from start (100-ns units) for duration (0: to the end) at rate 1.0, the only rate.
    // Starting again while playing seeks.
    HRESULT Start(QWORD start, QWORD duration, float rate);
    HRESULT Stop();
    HRESULT Pause();
    HRESULT Resume();

    HRESULT GetMaxOutputSampleSize(DWORD output, DWORD* size);
    // With TRUE the samples of the output come from the callback's AllocateForOutput.
    HRESULT SetAllocateForOutput(DWORD output, BOOL allocate);
    // Local files never buffer: always 100 percent.
    HRESULT GetBufferProgress(DWORD* percent, QWORD* buffering);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
