/*
 * Records pictures of the screen and wave-in sound into one AVI file through a media writer.
 * StartRecordingAt creates the file and opens its streams before it lets pacing run; RecordFrame
 * then places each picture by elapsed time, while the wave-in callback appends sound. Both paths
 * share the AviWriter under m_cs, and its error flag carries a failed sound write over to the
 * frame path, where RecordFrame ends the recording. StopRecording closes the file but only stops
 * the sound device, which stays open until a failed start or the destructor closes it.
 */
#include "tray/CVideoPanel.h"

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/media/AviFile.h"
#include "platform/media/RecordingRepair.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tray {

namespace {

constexpr LONG kAviErrError = LONG(0x800440C8); // AVIERR_ERROR
constexpr LONG kAviErrCompressor = LONG(0x80044070); // AVIERR_COMPRESSOR
constexpr int kKeyFrameEvery = 10;

// MulDiv's rounding: half away from zero.
int MulDivRounded(int value, int numerator, int denominator)
{
    // The 64-bit product keeps large sizes from overflowing, and adding half the denominator
    // rounds to nearest. Row 599 of 600 taken from 240 source rows gives (143760 + 300) / 600 =
    // 240, one past the last row, which is why ScaleFrameNearest clamps the result.
    const int64_t product = int64_t(value) * numerator;
    return int((product + denominator / 2) / denominator);
}

struct FrameSize {
    int width, height;
};

} // namespace

// An existing file at path loses its content here. The media writer opens the path again in
// OpenVideo; until then AviWriterAddAudio refuses sound and AviWriterClose does nothing.
std::unique_ptr<AviWriter> AviWriterCreate(
    const std::filesystem::path& path, DWORD periodMs, const std::optional<WAVEFORMATEX>& audio)
{
    // The streams come later; the file must be creatable now, as the writer's open asks.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    auto writer = std::make_unique<AviWriter>();
    writer->path = path;
    writer->periodMs = periodMs;
    writer->audio = audio;
    return writer;
}

void AviWriterClose(AviWriter& writer)
{
    if (writer.file.IsOpen())
        writer.file.Close(writer.periodMs);
}

LONG AviWriterAddAudio(AviWriter* writer, const uint8_t* bytes, size_t length)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (!bytes || length == 0)
        return AVIERR_BADPARAM;
    if (writer->error)
        return kAviErrError;
    if (!writer->audio || writer->audio->nChannels == 0)
        return AVIERR_BADFORMAT;
    const size_t bits = writer->audio->wBitsPerSample;
    if (bits == 0 || (length * 8) % bits != 0 || length % writer->audio->nBlockAlign != 0)
        return AVIERR_BADPARAM;
    if (!writer->file.IsOpen())
        return AVIERR_BADHANDLE;
    if (!writer->file.WriteAudio(bytes, length, writer->audioSamples)) {
        writer->error = true;
        return kAviErrError;
    }
    // Counts per channel: 4096 bytes of 16-bit stereo are 4096 * 8 / 16 / 2 = 1024 sample frames.
    // The sum is the position given to the next WriteAudio.
    writer->audioSamples += int64_t(length * 8 / bits / writer->audio->nChannels);
    return AVIERR_OK;
}

void ScaleFrameNearest(int sourceWidth, int destinationWidth, int destinationHeight, const uint8_t* bits,
    int sourceHeight, int sourceStride, uint8_t* out)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return;
    // Scaling 1024 columns to 800 gives a step of 83886, about 1.28: destination columns 0 to 4
    // read source columns 0, 1, 2, 3 and 5. The step is rounded down, so the last column read
    // stays inside the source row.
    const uint32_t step = uint32_t((int64_t(sourceWidth) << 16) / destinationWidth);
    for (int y = 0; y < destinationHeight; ++y) {
        // Rounding can reach one row past the last when enlarging.
        const int row = std::min(MulDivRounded(y, sourceHeight, destinationHeight), sourceHeight - 1);
        const uint8_t* from = bits + ptrdiff_t(row) * sourceStride;
        uint8_t* to = out + ptrdiff_t(y) * destinationWidth * 3;
        uint32_t x = 0;
        int i = 0;
        // Four pixels at a time, read as little-endian 4-byte words and written as 12 packed bytes, while
        // each word's fourth byte still lies in the source row; the rest byte by byte.
        for (; i + 4 <= destinationWidth && int((x + 3 * step) >> 16) < sourceWidth - 1;
             i += 4, x += 4 * step) {
            uint32_t a, b, c, d;
            std::memcpy(&a, from + size_t(x >> 16) * 3, 4);
            std::memcpy(&b, from + size_t((x + step) >> 16) * 3, 4);
            std::memcpy(&c, from + size_t((x + 2 * step) >> 16) * 3, 4);
            std::memcpy(&d, from + size_t((x + 3 * step) >> 16) * 3, 4);
            // head takes pixels a and b whole and the first two bytes of c, whose upper bits fall
            // off the shift; tail takes the third byte of c and then d, whose foreign fourth byte
            // is shifted out.
            const uint64_t head = (a & 0xFFFFFF) | uint64_t(b & 0xFFFFFF) << 24 | uint64_t(c) << 48;
            const uint32_t tail = (c & 0xFFFFFF) >> 16 | d << 8;
            std::memcpy(to, &head, 8);
            std::memcpy(to + 8, &tail, 4);
            to += 12;
        }
        for (; i < destinationWidth; ++i, x += step) {
            const uint8_t* p = from + size_t(x >> 16) * 3;
            to[0] = p[0];
            to[1] = p[1];
            to[2] = p[2];
            to += 3;
        }
    }
}

CVideoPanel::CVideoPanel(Links links)
    : m_links(std::move(links))
    , m_conversion(kConversionBytes)
{
    m_waveFormat.wFormatTag = WAVE_FORMAT_PCM;
    m_waveFormat.nChannels = 2;
    m_waveFormat.nSamplesPerSec = 8000;
    m_waveFormat.wBitsPerSample = 16;
    m_waveFormat.nBlockAlign = 4;
    m_waveFormat.nAvgBytesPerSec = 32000;
    m_waveFormat.cbSize = 0;
}

CVideoPanel::~CVideoPanel()
{
    // Done before m_cs is taken, because waveInReset hands the buffers back through the callback
    // and WaveInProc enters the same lock. The device also holds this object's address, so it must
    // be closed before the members go.
    CloseWaveIn();
    CriticalSectionGuard guard(m_cs);
    if (m_pWriter)
        AviWriterClose(*m_pWriter);
}

bool CVideoPanel::FileOpen() const
{
    return m_pWriter != nullptr;
}

int64_t CVideoPanel::AudioSamples()
{
    CriticalSectionGuard guard(m_cs);
    return m_pWriter ? m_pWriter->audioSamples : 0;
}

int CVideoPanel::OutputWidth() const
{
    // SVGA wins over VGA and VGA over 320. With none of them set, as after Size::Xga, the
    // picture's own size is used and WriteFrame writes it unscaled. OutputHeight must test in the
    // same order.
    return m_bSvga ? 800 : m_bVga ? 640 : m_b320 ? 320 : m_links.picture.Width();
}

int CVideoPanel::OutputHeight() const
{
    return m_bSvga ? 600 : m_bVga ? 480 : m_b320 ? 240 : m_links.picture.Height();
}

void CVideoPanel::SetOutputSize(Size size)
{
    m_bXga = size == Size::Xga;
    m_bSvga = size == Size::Svga;
    m_bVga = size == Size::Vga;
    m_b320 = 0;
}

void CVideoPanel::SetPaused(bool paused)
{
    // Repeating the current state changes nothing; otherwise a second pause would move
    // m_dwPauseTick and lose the time already paused.
    if (!FileOpen() || paused == (m_bPause != 0))
        return;
    const DWORD now = m_links.now();
    if (paused)
        m_dwPauseTick = now;
    else
        m_dwPausedMs += now - m_dwPauseTick;
    m_bPause = paused ? 1 : 0;
}

DWORD CVideoPanel::RecordedMs() const
{
    // A running pause freezes the clock at the tick it began. Started at 1000 and paused from 5000
    // to 8000, the recording reports 4000 ms during the pause and 10000 - 1000 - 3000 = 6000 ms at
    // tick 10000.
    const DWORD now = m_bPause ? m_dwPauseTick : m_links.now();
    return now - m_dwStartTick - m_dwPausedMs;
}

bool CVideoPanel::StartRecordingAt(const std::optional<std::filesystem::path>& path)
{
    if (FileOpen())
        StopRecording();
    std::optional<std::filesystem::path> target = path;
    if (!target)
        target = m_links.askPath();
    if (!target)
        return false;
    m_bOpenFailed = 0;
    m_bPacing = false;
    // Settled before the writer is made, because the writer's audio format depends on it. When the
    // device cannot be opened or started, the recording goes on without sound.
    const bool sound = m_bSound && OpenWaveIn();
    {
        CriticalSectionGuard guard(m_cs);
        m_pWriter = AviWriterCreate(
            *target, m_dwFrameInterval, sound ? std::optional<WAVEFORMATEX>(m_waveFormat) : std::nullopt);
    }
    if (!m_pWriter) {
        m_bOpenFailed = 1;
        CloseWaveIn();
        return false;
    }
    m_strPath = *target;
    m_strTitle = target->filename();
    m_dwPausedMs = 0;
    m_bPause = 0;
    if (CreateVideoStream() != AVIERR_OK) {
        std::fprintf(
            stderr, "traylauncher: the recording cannot be written: %s\n", m_pWriter->file.Error().c_str());
        {
            CriticalSectionGuard guard(m_cs);
            m_pWriter.reset();
        }
        std::error_code error;
        std::filesystem::remove(*target, error);
        m_bOpenFailed = 1;
        CloseWaveIn();
        return false;
    }
    if (sound) {
        // Adds 2 * 1024 bytes of silence, which is 512 sample frames or 64 ms. This must follow
        // CreateVideoStream, since AviWriterAddAudio refuses blocks until the file is open.
        const std::vector<uint8_t> silence(kSilenceBlockBytes, 0);
        CriticalSectionGuard guard(m_cs);
        for (int i = 0; i < kSilenceBlocks; ++i)
            AviWriterAddAudio(m_pWriter.get(), silence.data(), silence.size());
    }
    m_nFirstWidth = 0;
    m_nElapsed = 0;
    m_dwStartTick = m_links.now();
    m_nDueFrames = 0;
    m_nFrameWrites = 0;
    m_bRecording = 1;
    m_bPacing = true;
    return true;
}

LONG CVideoPanel::OpenVideo(bool compressed)
{
    // Needs m_pWriter set and m_cs held. The output size is fixed into the file here, and a
    // failure sets the error flag, which blocks sound and frames alike.
    AviWriter& w = *m_pWriter;
    media::WriterFormat format;
    format.container = media::Container::Avi;
    format.video = compressed ? media::VideoCodec::Mpeg4 : media::VideoCodec::Raw;
    format.width = OutputWidth();
    format.height = OutputHeight();
    format.frameIntervalMs = int(w.periodMs);
    format.keyFrameInterval = kKeyFrameEvery;
    format.audio = w.audio;
    if (!w.file.Open(w.path, format)) {
        w.error = true;
        return AVIERR_FILEOPEN;
    }
    w.videoStream = true;
    w.compressed = compressed;
    return AVIERR_OK;
}

LONG CVideoPanel::CreateVideoStream()
{
    CriticalSectionGuard guard(m_cs);
    if (!m_pWriter)
        return AVIERR_BADHANDLE;
    if (m_pWriter->error)
        return kAviErrError;
    if (m_pWriter->videoStream && m_pWriter->compressed)
        return kAviErrCompressor;
    // The MPEG-4 encoder when this FFmpeg has one, else uncompressed frames.
    return OpenVideo(media::MediaWriter::HasEncoder(media::VideoCodec::Mpeg4));
}

bool CVideoPanel::LowOnDisk() const
{
    return recordfile::FreeSpace(m_strPath.parent_path()) == recordfile::Space::NotEnough;
}

LONG CVideoPanel::WriteFrame()
{
    if (m_bRecording && LowOnDisk()) {
        // Stopping takes both locks, held now, and the message waits for the user: both run
        // on the UI thread once this write is over.
        QTimer::singleShot(0, QCoreApplication::instance(), m_links.lowDisk);
        m_bPacing = false;
        return AVIERR_OK;
    }
    ZynFrameBuffer& picture = m_links.picture;
    if (m_nFirstWidth && m_nFirstWidth != picture.Width())
        return kAviErrError;
    m_nFirstWidth = picture.Width();
    if (!m_pWriter)
        return AVIERR_BADHANDLE;
    AviWriter& w = *m_pWriter;
    if (w.error)
        return kAviErrError;
    // At 33 ms a frame, 1000 ms after the start gives index 30; another call before 1023 ms gives
    // 30 again and writes nothing. lastFrame starts at -1, so index 0 is written.
    const LONG frame = LONG((m_links.now() - m_dwStartTick) / m_dwFrameInterval);
    if (frame == w.lastFrame)
        return AVIERR_OK;
    w.lastFrame = frame;
    if (!w.videoStream) {
        const LONG opened = OpenVideo(false);
        if (opened != AVIERR_OK)
            return opened;
    }
    const int width = OutputWidth();
    const int height = OutputHeight();
    const uint8_t* from = picture.GetBits();
    int stride = picture.stride;
    if (!from)
        return AVIERR_BADPARAM;
    // A picture of the output size is written as it is: the writer copies what it encodes
    // before this returns, so no copy of our own is needed.
    if (width != picture.Width() || height != picture.Height()) {
        if (size_t(width) * height * 3 > m_conversion.size())
            return AVIERR_BADPARAM;
        ScaleFrameNearest(
            picture.Width(), width, height, from, picture.Height(), picture.stride, m_conversion.data());
        from = m_conversion.data();
        stride = width * 3;
    }
    if (!w.file.WriteVideo(from, stride, frame)) {
        w.error = true;
        std::fprintf(stderr, "traylauncher: writing the recording failed: %s\n", w.file.Error().c_str());
        return kAviErrError;
    }
    return AVIERR_OK;
}

void CVideoPanel::RecordFrame()
{
    if (!FileOpen())
        return;
    // Counted during a pause too, so the count keeps step with the elapsed time. If it stood
    // still, FrameIsDue would find every tick after the resume due until the count had caught up.
    ++m_nDueFrames;
    if (m_bPause)
        return;
    LONG result = AVIERR_OK;
    {
        CriticalSectionGuard guard(m_cs);
        ++m_nFrameWrites;
        result = WriteFrame();
    }
    // Called after m_cs is released, because StopRecording takes the recorder lock first and m_cs
    // second.
    if (result != AVIERR_OK)
        StopRecording();
}

void CVideoPanel::StopRecording()
{
    CriticalSectionGuard recorderLock(m_links.recorderLock);
    LONG lastFrame = -1;
    std::filesystem::path file;
    {
        CriticalSectionGuard own(m_cs);
        if (m_hWaveIn)
            waveInStop(m_hWaveIn);
        if (m_pWriter) {
            lastFrame = m_pWriter->lastFrame;
            file = m_pWriter->path;
            AviWriterClose(*m_pWriter);
            m_pWriter.reset();
        }
    }
    std::error_code error;
    // The repair runs with m_cs released but still under the recorder lock. It is skipped for a
    // recording that never got past index 0, and for a stop with no writer, where lastFrame stays
    // -1.
    if (lastFrame > 0 && std::filesystem::exists(file, error))
        media::RepairUnfinishedAvi(file);
    m_bPause = 0;
    m_bRecording = 0;
    m_bPacing = false;
}

bool CVideoPanel::OpenWaveIn()
{
    // After StopRecording the device is still open with its buffers prepared, so a later start
    // goes straight to waveInStart.
    if (!m_hWaveIn) {
        m_bWaveClosing = false;
        if (waveInOpen(&m_hWaveIn, WAVE_MAPPER, &m_waveFormat, &CVideoPanel::CALLBACK_WaveInProc,
                uintptr_t(this), CALLBACK_FUNCTION)
            != MMSYSERR_NOERROR) {
            m_hWaveIn = nullptr;
            return false;
        }
        for (size_t i = 0; i < m_waveHeaders.size(); ++i) {
            m_waveData[i].assign(kAudioBufferBytes, 0);
            m_waveHeaders[i] = WAVEHDR{};
            m_waveHeaders[i].lpData = m_waveData[i].data();
            m_waveHeaders[i].dwBufferLength = kAudioBufferBytes;
            waveInPrepareHeader(m_hWaveIn, &m_waveHeaders[i], sizeof(WAVEHDR));
            waveInAddBuffer(m_hWaveIn, &m_waveHeaders[i], sizeof(WAVEHDR));
        }
    }
    return waveInStart(m_hWaveIn) == MMSYSERR_NOERROR;
}

void CVideoPanel::CloseWaveIn()
{
    if (!m_hWaveIn)
        return;
    // Set before the reset, or the callback would queue the returned buffers again while they are
    // being unprepared and the device closed.
    m_bWaveClosing = true;
    waveInReset(m_hWaveIn);
    for (WAVEHDR& header : m_waveHeaders)
        waveInUnprepareHeader(m_hWaveIn, &header, sizeof(WAVEHDR));
    waveInClose(m_hWaveIn);
    m_hWaveIn = nullptr;
}

void CVideoPanel::CALLBACK_WaveInProc(
    HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t)
{
    if (message != WIM_DATA)
        return;
    auto* self = reinterpret_cast<CVideoPanel*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    self->WaveInProc(header);
    // Queues the buffer for the next block, also during a pause, when WaveInProc drops the data.
    if (!self->m_bWaveClosing)
        waveInAddBuffer(device, header, sizeof(WAVEHDR));
}

void CVideoPanel::WaveInProc(WAVEHDR* header)
{
    if (!header->dwBytesRecorded || m_bPause)
        return;
    CriticalSectionGuard guard(m_cs);
    if (m_pWriter)
        AviWriterAddAudio(
            m_pWriter.get(), reinterpret_cast<const uint8_t*>(header->lpData), header->dwBytesRecorded);
}

} // namespace tray
