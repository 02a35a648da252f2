#pragma once
// Reads the decoded frames of a video file one after another, as fast as the caller asks, on
// the caller's thread: for still pictures taken from a video (a thumbnail, a BMP file). Callers
// read the last frame's pixels, its bitmap header and the clip's length.
//
// Only frames flagged as clean points alone are copied; the others are read past. Failures are
// silent: OpenStream leaves IsStreamOpen false, NextFrame returns 0, and the last result of the
// media layer stays in lastResult.

#include "platform/base/Dib.h"
#include "platform/base/WinTypes.h"
#include "platform/media/ComBase.h"
#include "platform/media/WMReaderCallback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {
class MediaFile;
}

class CWmvStream {
public:
    CWmvStream();
    ~CWmvStream();
    CWmvStream(const CWmvStream&) = delete;
    CWmvStream& operator=(const CWmvStream&) = delete;

    // Closes whatever is open first; success is told by IsStreamOpen.
    void OpenStream(const char16_t* path);
    // 1 for each sample of the video stream read, copied or not; 0 at the end or on an error.
    int NextFrame();
    void CloseStream();
    // Writes the last frame as a BMP file through a temporary file, so a failed save leaves an
    // older file at path as it was. Without a whole frame nothing is written. Always 0.
    int SaveCurrentFrameToBmp(const char* path);

    // Owned by the object; null before the first frame.
    BYTE* GetColorData() { return colorData.empty() ? nullptr : colorData.data(); }
    BITMAPINFOHEADER GetBitmapInfoHeader() const { return bitmapInfoHeader; }
    unsigned GetSizeX() const { return unsigned(bitmapInfoHeader.biWidth); }
    unsigned GetSizeY() const { return unsigned(bitmapInfoHeader.biHeight); }
    uint64_t GetTotalTimeInSeconds() const { return totalTimeInSeconds; }
    uint64_t GetCurrentPostionInSeconds() const { return positionInSeconds; }
    int GetFramesRead() const { return framesRead; }
    bool IsStreamOpen() const { return streamOpen; }
    HRESULT GetLastResult() const { return lastResult; }

private:
    void FindOutputs();
    void ReadDuration();
    void CopyFrame(const std::vector<BYTE>& bytes, QWORD time);
    std::string BmpFileBytes() const;

    std::unique_ptr<media::MediaFile> syncReader;
    BITMAPINFOHEADER bitmapInfoHeader;
    VIDEOINFOHEADER videoInfoHeader;
    std::vector<BYTE> colorData;
    DWORD colorLength = 0;
    HRESULT lastResult = S_OK;
    DWORD outputCount = 0;
    DWORD videoOutput = 0;
    DWORD audioOutput = 0;
    // Streams are numbered from 1, one per output; 0 = the file has none of that kind.
    WORD videoStreamNumber = 0;
    WORD audioStreamNumber = 0;
    std::u16string filePath;
    uint64_t totalTimeInSeconds = 0;
    uint64_t positionInSeconds = 0;
    int framesRead = 0;
    bool streamOpen = false;
};
