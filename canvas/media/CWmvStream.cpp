/*
 * Pulls samples from a media file and keeps the latest copied video frame. OpenStream replaces the
 * reader, picks the video output and takes the bitmap header from it; NextFrame then passes over
 * the samples of other outputs and may replace the pixels through CopyFrame. SaveCurrentFrameToBmp
 * joins that header and those pixels into one file image. Closing drops only the reader, so the
 * last frame, its header and the times stay readable.
 */
#include "canvas/media/CWmvStream.h"

#include "platform/base/AtomicFile.h"
#include "platform/media/MediaFile.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr HRESULT NS_E_NO_MORE_SAMPLES = HRESULT(0xC00D0BCF);
constexpr QWORD ticksPerSecond = 10000000;
// Frames are read at the depth of true-colour BMP files.
constexpr int frameBitCount = 24;

// Every field 0, as before any video format is known.
BITMAPINFOHEADER EmptyBitmapInfoHeader()
{
    BITMAPINFOHEADER header;
    header.biSize = 0;
    header.biPlanes = 0;
    return header;
}

VIDEOINFOHEADER EmptyVideoInfoHeader()
{
    VIDEOINFOHEADER header;
    header.bmiHeader = EmptyBitmapInfoHeader();
    return header;
}

void Append(std::string& bytes, const void* data, size_t size)
{
    bytes.append(static_cast<const char*>(data), size);
}

} // namespace

CWmvStream::CWmvStream()
    : bitmapInfoHeader(EmptyBitmapInfoHeader())
    , videoInfoHeader(EmptyVideoInfoHeader())
{
}

CWmvStream::~CWmvStream()
{
    CloseStream();
}

void CWmvStream::OpenStream(const char16_t* path)
{
    CloseStream();
    if (!path)
        return;
    filePath = path;
    syncReader = media::MediaFile::Open(std::filesystem::path(filePath), frameBitCount, nullptr, &lastResult);
    if (!syncReader)
        return;
    FindOutputs();
    // The media layer always delivers decoded samples with their durations, so there is no
    // output setting to make here.
    streamOpen = true;
    ReadDuration();
}

// Scans the outputs to the end, so the last video output wins; anything that is not video is taken
// as audio. Output 0 becomes stream 1, which leaves 0 free to mean none.
void CWmvStream::FindOutputs()
{
    bitmapInfoHeader = EmptyBitmapInfoHeader();
    videoInfoHeader = EmptyVideoInfoHeader();
    videoOutput = audioOutput = 0;
    videoStreamNumber = audioStreamNumber = 0;
    const auto& outputs = syncReader->Outputs();
    outputCount = DWORD(outputs.size());
    for (DWORD output = 0; output < outputCount; ++output) {
        const WM_MEDIA_TYPE& type = outputs[output].type;
        if (type.majortype == MajorType::Video) {
            videoOutput = output;
            videoStreamNumber = WORD(output + 1);
            // A shorter format block would make the copy read past its end, so the headers then
            // keep their values.
            if (type.format.size() >= sizeof(VIDEOINFOHEADER)) {
                std::memcpy(&videoInfoHeader, type.format.data(), sizeof videoInfoHeader);
                bitmapInfoHeader = videoInfoHeader.bmiHeader;
            }
        } else {
            audioOutput = output;
            audioStreamNumber = WORD(output + 1);
        }
    }
}

void CWmvStream::ReadDuration()
{
    const auto& duration = syncReader->Attributes().duration;
    // Whole seconds, rounded down: 25,000,000 ticks give 2. A file without a duration gives 0.
    totalTimeInSeconds = duration ? *duration / ticksPerSecond : 0;
}

int CWmvStream::NextFrame()
{
    if (!syncReader || videoStreamNumber == 0)
        return 0;
    media::MediaSample sample;
    do {
        if (!syncReader->NextSample(&sample, &lastResult)) {
            // No sample and no error means the end, kept as a failure code so that lastResult does
            // not read as success.
            if (SUCCEEDED(lastResult))
                lastResult = NS_E_NO_MORE_SAMPLES;
            return 0;
        }
    } while (sample.output != videoOutput);
    lastResult = S_OK;
    // A sample flagged with anything besides the clean point is read past.
    if (sample.flags == WM_SF_CLEANPOINT)
        CopyFrame(sample.bytes, sample.time);
    return 1;
}

void CWmvStream::CopyFrame(const std::vector<BYTE>& bytes, QWORD time)
{
    colorLength = DWORD(bytes.size());
    colorData.assign(bytes.begin(), bytes.end());
    positionInSeconds = time / ticksPerSecond;
    // Counts copied frames only, so it can lag behind the number of NextFrame calls that returned
    // 1.
    ++framesRead;
}

void CWmvStream::CloseStream()
{
    syncReader.reset();
    streamOpen = false;
}

int CWmvStream::SaveCurrentFrameToBmp(const char* path)
{
    // A frame that does not fill its header's image would make a file that lies about its size.
    if (!path || colorLength == 0 || colorLength != bitmapInfoHeader.biSizeImage)
        return 0;
    writeFileAtomically(std::filesystem::path(path), BmpFileBytes());
    return 0;
}

std::string CWmvStream::BmpFileBytes() const
{
    BITMAPFILEHEADER fileHeader;
    // For 320 x 240 pixels at 24 bits the image is 230,400 bytes; with a 40-byte header and no
    // colour table bfSize is 230,454 and the pixels start at 14 + 40 = 54.
    fileHeader.bfSize = bitmapInfoHeader.biSizeImage + 54;
    fileHeader.bfOffBits = 14 + bitmapInfoHeader.biSize + 4 * bitmapInfoHeader.biClrUsed;
    std::string bytes;
    bytes.reserve(sizeof fileHeader + sizeof bitmapInfoHeader + colorLength);
    Append(bytes, &fileHeader, sizeof fileHeader);
    Append(bytes, &bitmapInfoHeader, sizeof bitmapInfoHeader);
    Append(bytes, colorData.data(), colorLength);
    return bytes;
}
