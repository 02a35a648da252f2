#pragma once
// One media file opened for reading: its audio and video outputs, a few header attributes, and
// its samples decoded one after another in file order (16-bit PCM for audio, 24- or 32-bit
// bottom-up DIB frames for video), with presentation times in 100-ns units from the file's
// start. The media reader (media/WMReader.h) paces these samples; the fuzz target reads them
// as fast as they come.
//
// Files are outside input. Only a local file is read (no other protocol, no playlist that
// names further files), by the demuxers of common audio and video containers. A picture over
// kMaxFrameSide pixels a side or kMaxFramePixels in all, audio of more than kMaxChannels
// channels or a stream without a decoder is left out; opening stops after kOpenSeconds; a
// damaged packet is skipped. So a hostile file costs an error or a short read, never a crash
// or a hang.

#include "platform/media/ComBase.h"
#include "platform/media/WMReaderCallback.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr HRESULT NS_E_FILE_NOT_FOUND = HRESULT(0xC00D001A);
inline constexpr HRESULT NS_E_INVALID_REQUEST = HRESULT(0xC00D002B);
inline constexpr HRESULT NS_E_INVALID_DATA = HRESULT(0xC00D002F);
inline constexpr HRESULT NS_E_FILE_READ = HRESULT(0xC00D0018);
inline constexpr HRESULT NS_E_UNRECOGNIZED_STREAM_TYPE = HRESULT(0xC00D0BC4);

namespace media {

inline constexpr int kMaxFrameSide = 8192;
inline constexpr int64_t kMaxFramePixels = 4096LL * 2304LL;
inline constexpr int kMaxChannels = 8;
inline constexpr int kOpenSeconds = 10;
inline constexpr DWORD kMaxAudioSampleBytes = 16384;

struct MediaOutput {
    WM_MEDIA_TYPE type;
    DWORD maxSampleSize = 0;
};

struct MediaAttributes {
    std::optional<std::u16string> title;
    std::optional<std::u16string> author;
    std::optional<std::u16string> copyright;
    std::optional<QWORD> duration; // 100-ns units
    bool seekable = false;
    bool broadcast = false;
};

struct MediaSample {
    DWORD output = 0;
    QWORD time = 0;
    QWORD duration = 0;
    DWORD flags = 0;
    std::vector<BYTE> bytes;
};

class MediaFile {
public:
    ~MediaFile();

    // Video frames come out with videoBitCount (24 or 32) bits a pixel. Opening gives up when
    // cancel turns true. Null on failure with *result NS_E_FILE_NOT_FOUND, NS_E_FILE_READ or
    // NS_E_INVALID_DATA.
    static std::unique_ptr<MediaFile> Open(const std::filesystem::path& path, int videoBitCount,
        const std::atomic<bool>* cancel, HRESULT* result);
    // The same over bytes in memory, which must outlive the file.
    static std::unique_ptr<MediaFile> OpenMemory(
        const uint8_t* data, size_t size, int videoBitCount, HRESULT* result);

    const std::vector<MediaOutput>& Outputs() const;
    const MediaAttributes& Attributes() const;

    // Goes to the sample on show at time: later reads start there. False when the file cannot
    // go there; it is then left where it was.
    bool Seek(QWORD time);
    // The next sample of any output. False at the end (*result S_OK) or on a read fault.
    bool NextSample(MediaSample* sample, HRESULT* result);

private:
    struct Impl;
    explicit MediaFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace media
