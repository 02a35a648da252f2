#pragma once
// Reading AVI clips the way the AVI file interface offers them: the file's and its streams'
// information records, stream data read by sample, and video frames decompressed into packed
// 24-bit bottom-up DIBs (a BITMAPINFOHEADER followed by blue-green-red rows padded to 4 bytes).
//
// A file opens read-only, from a regular file only. Each stream reads through a demuxer of its
// own over the one open file, so a video stream decoding on one thread and an audio stream read
// on another do not meet. Handles are released in any order.
//
// Clips are outside input. A file that the AVI demuxer cannot read fails to open; a stream out
// of bounds (a picture over kMaxFrameSide pixels a side or kMaxFramePixels in all, more than
// kMaxStreamLength samples, more than kMaxFrameRate frames a second, a rate or scale of 0) is
// left out as if the file did not have it. Reads and frame fetches stop after a bounded amount
// of data, so a damaged file costs a failed call, never a hang.

#include "platform/base/Dib.h"
#include "platform/base/WinTypes.h"

#include <filesystem>

constexpr DWORD mmioFOURCC(char a, char b, char c, char d)
{
    return DWORD(BYTE(a)) | (DWORD(BYTE(b)) << 8) | (DWORD(BYTE(c)) << 16) | (DWORD(BYTE(d)) << 24);
}
inline constexpr DWORD streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
inline constexpr DWORD streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');

inline constexpr int kMaxFrameSide = 8192;
inline constexpr int64_t kMaxFramePixels = 8192LL * 4320LL;
inline constexpr LONG kMaxStreamLength = 0x7FFFFFFF;
inline constexpr int kMaxFrameRate = 1000;

// The file as a whole; scale, rate and length are those of its first video stream.
struct AVIFILEINFOA {
    DWORD dwStreams = 0;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0; // rate / scale = samples (frames) a second
    DWORD dwLength = 0; // in samples of dwScale / dwRate
};

struct AVISTREAMINFOA {
    DWORD fccType = 0; // streamtypeVIDEO, streamtypeAUDIO, or another four-character code
    DWORD fccHandler = 0; // the codec's four-character code or format tag
    DWORD dwScale = 0;
    DWORD dwRate = 0;
    DWORD dwStart = 0; // first sample
    DWORD dwLength = 0; // samples: frames of a video stream, sample blocks of an audio stream
    DWORD dwSampleSize = 0; // bytes a sample (an audio block), 0 when samples vary in size
    RECT rcFrame; // the picture of a video stream
};

inline constexpr LONG AVIERR_OK = 0;
inline constexpr LONG AVIERR_UNSUPPORTED = LONG(0x80044065);
inline constexpr LONG AVIERR_BADFORMAT = LONG(0x80044066);
inline constexpr LONG AVIERR_MEMORY = LONG(0x80044067);
inline constexpr LONG AVIERR_BADPARAM = LONG(0x8004406A);
inline constexpr LONG AVIERR_BADHANDLE = LONG(0x8004406C);
inline constexpr LONG AVIERR_FILEREAD = LONG(0x8004406D);
inline constexpr LONG AVIERR_FILEOPEN = LONG(0x8004406F);
inline constexpr LONG AVIERR_NODATA = LONG(0x80044073);
inline constexpr LONG AVIERR_BUFFERTOOSMALL = LONG(0x80044074);

struct AviFileHandle;
struct AviStreamHandle;
struct AviFrameDecoder;
using PAVIFILE = AviFileHandle*;
using PAVISTREAM = AviStreamHandle*;
using PGETFRAME = AviFrameDecoder*;

// Opens the file for reading; *file is null on failure (AVIERR_FILEOPEN, AVIERR_BADFORMAT).
LONG AVIFileOpen(PAVIFILE* file, const std::filesystem::path& path);
// Releases the handle; streams got from it stay usable. Returns 0.
ULONG AVIFileRelease(PAVIFILE file);
LONG AVIFileInfo(PAVIFILE file, AVIFILEINFOA* info);
// The index-th stream of the type (0 = the first); *stream is null and AVIERR_NODATA when none.
LONG AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index);

ULONG AVIStreamRelease(PAVISTREAM stream);
LONG AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFOA* info);
LONG AVIStreamStart(PAVISTREAM stream);
LONG AVIStreamLength(PAVISTREAM stream);
// Milliseconds from the clip's start to the sample, rounded up so that TimeToSample of the
// result gives the sample back; -1 for a null stream or a negative sample.
LONG AVIStreamSampleToTime(PAVISTREAM stream, LONG sample);
// The sample on show at a clip time; times before the start give negative samples, times after
// the end samples at or beyond the length. -1 for a null stream.
LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG milliseconds);

// The stream's format block (a WAVEFORMATEX with its extra bytes for audio, a BITMAPINFOHEADER
// for video). A null format asks only for its size in *size; else *size says the buffer's size
// and gets the bytes copied (AVIERR_BUFFERTOOSMALL when the buffer is shorter).
LONG AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* size);
// Reads up to samples whole samples from start into buffer (at most bufferSize bytes) of a
// stream whose samples have a fixed size; the counts of what was read go to bytesRead and
// samplesRead (either may be null). Reading at or past the end reads nothing and succeeds.
// Calls on one stream may come from any thread; they take turns.
LONG AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferSize,
    LONG* bytesRead, LONG* samplesRead);

// A decompressor of the video stream's frames into the format asked: null or a 24-bit BI_RGB
// header of the stream's size (a width and height of 0 stand for the stream's). Null when the
// format is another one or no decoder reads the stream's codec.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
// The packed DIB of frame position; it belongs to the decompressor and stays valid until the
// next call. Null for a position outside the stream or a frame that does not decode.
void* AVIStreamGetFrame(PGETFRAME decoder, LONG position);
LONG AVIStreamGetFrameClose(PGETFRAME decoder);
