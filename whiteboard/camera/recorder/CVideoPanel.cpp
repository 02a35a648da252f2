#include "whiteboard/camera/recorder/CVideoPanel.h"

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/CpuFeatures.h"
#include "platform/base/TickCount.h"
#include "platform/media/MediaWriter.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <chrono>
#include <cstring>
#include <immintrin.h>
#include <numeric>
#include <pthread.h>
#include <system_error>

namespace {

// Preferred capture devices: the camera's own microphones first.
constexpr const char16_t* kCameraAudioDevices[]
    = {u"Document Camera Audio", u"HD Document Camera Audio", u"USB Camera Microphone"};
constexpr int kSilenceBlocks = 2;
constexpr size_t kSilenceBlockBytes = 1024;

QString Text(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(u"CSettingDialog", key, english));
}

int MulDiv(int a, int b, int c)
{
    return c ? int((int64_t(a) * b + (int64_t(c) / 2)) / c) : -1;
}

// Sixty-four output bytes whose source bytes all lie in the 128 bytes from `from`.
struct GatherBlock {
    uint32_t from;
    alignas(64) uint8_t index[64];
};

// The blocks of a row, as far as they reach without leaving the source row; where the scale
// is too small for a 128-byte window, none.
std::vector<GatherBlock> gatherBlocks(const std::vector<uint32_t>& columns, int width)
{
    std::vector<GatherBlock> blocks;
    const size_t rowBytes = size_t(width) * 3, outBytes = columns.size() * 3;
    for (size_t start = 0; start + 64 <= outBytes; start += 64) {
        GatherBlock block;
        block.from = columns[start / 3] + uint32_t(start % 3);
        if (block.from + 128 > rowBytes)
            break;
        for (size_t j = 0; j < 64; ++j) {
            const uint32_t at = columns[(start + j) / 3] + uint32_t((start + j) % 3) - block.from;
            if (at >= 128)
                return blocks;
            block.index[j] = uint8_t(at);
        }
        blocks.push_back(block);
    }
    return blocks;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void gatherRow(
    const uint8_t* row, uint8_t* to, const std::vector<GatherBlock>& blocks)
{
    for (const GatherBlock& block : blocks) {
        const __m512i index = _mm512_load_si512(block.index);
        const __m512i low = _mm512_loadu_si512(row + block.from);
        const __m512i high = _mm512_loadu_si512(row + block.from + 64);
        _mm512_storeu_si512(to, _mm512_permutex2var_epi8(low, index, high));
        to += 64;
    }
}

} // namespace

void ScaleNearest(
    const uint8_t* source, int width, int height, int stride, uint8_t* out, int outWidth, int outHeight)
{
    if (outWidth <= 0)
        return;
    const uint32_t step = uint32_t((int64_t(width) << 16) / outWidth);
    // The columns are the same on every row: work them out once.
    std::vector<uint32_t> columns(static_cast<size_t>(outWidth));
    uint32_t sx = 0;
    for (int x = 0; x < outWidth; ++x, sx += step)
        columns[size_t(x)] = (sx >> 16) * 3;
    const std::vector<GatherBlock> blocks
        = HasByteVectorPermutes() ? gatherBlocks(columns, width) : std::vector<GatherBlock>();
    const size_t gathered = blocks.size() * 64, rowBytes = size_t(width) * 3;
    for (int y = 0; y < outHeight; ++y) {
        const int sy = std::min(height - 1, MulDiv(y, height, outHeight));
        const uint8_t* row = source + ptrdiff_t(sy) * stride;
        uint8_t* to = out + ptrdiff_t(y) * outWidth * 3;
        if (!blocks.empty())
            gatherRow(row, to, blocks);
        // The rest a byte at a time from the first byte the blocks left, then four bytes a
        // pixel, the fourth overwritten by the next; a pixel with no byte after it in either
        // row takes only its own three.
        size_t j = gathered;
        for (; j % 3; ++j)
            to[j] = row[columns[j / 3] + j % 3];
        size_t x = j / 3;
        for (; x + 1 < size_t(outWidth) && columns[x] + 4 <= rowBytes; ++x)
            std::memcpy(to + x * 3, row + columns[x], 4);
        for (; x < size_t(outWidth); ++x)
            std::memcpy(to + x * 3, row + columns[x], 3);
    }
}

// Each output pixel is the mean of the source pixels it covers, as halftone stretching does.
void StretchHalftone(
    const uint8_t* source, int width, int height, int stride, uint8_t* out, int outWidth, int outHeight)
{
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = int(int64_t(y) * height / outHeight);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * height / outHeight));
        uint8_t* to = out + ptrdiff_t(y) * outWidth * 3;
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = int(int64_t(x) * width / outWidth);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * width / outWidth));
            unsigned sum[3] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += source[ptrdiff_t(sy) * stride + sx * 3 + c];
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c)
                to[x * 3 + c] = uint8_t(sum[c] / n);
        }
    }
}

// No registry value is written here: the codec's settings are another program's.
CVideoPanel::CVideoPanel(RecorderShared& shared, int sourceKind)
    : m_shared(shared)
    , m_nSourceKind(sourceKind)
    , m_waveFormat(PcmFormat(8000, 2, 16))
{
}

CVideoPanel::~CVideoPanel()
{
    StopRecording();
    if (m_pump.joinable())
        m_pump.join();
    CloseAudioInput();
}

ZynFrameBuffer& CVideoPanel::Source()
{
    return m_nSourceKind == CameraSource ? m_shared.cameraFrame : m_shared.screenFrame;
}

std::atomic<int>& CVideoPanel::SourceNewFrame()
{
    return m_nSourceKind == CameraSource ? m_shared.cameraNewFrame : m_shared.screenNewFrame;
}

void CVideoPanel::ChooseOutputSize()
{
    const bool wide = m_nSourceKind == CameraSource && m_shared.wideCamera;
    if (m_b800x600) {
        m_nOutWidth = wide ? 852 : 800;
        m_nOutHeight = wide ? 480 : 600;
    } else if (m_b640x480) {
        m_nOutWidth = 640;
        m_nOutHeight = wide ? 360 : 480;
    } else if (m_b320x240) {
        m_nOutWidth = 320;
        m_nOutHeight = 240;
    } else {
        m_nOutWidth = 1024;
        m_nOutHeight = wide ? 576 : 768;
    }
    m_outBuffer.assign(size_t(m_nOutWidth) * m_nOutHeight * 3, 0);
}

bool CVideoPanel::IsRecording() const
{
    return m_bRecording && ((m_pAvi && m_pAvi->IsOpen()) || m_wmv.IsOpen());
}

DWORD CVideoPanel::RecordedMs() const
{
    const DWORD end = m_bPaused ? m_dwPauseTick : GetTickCount();
    return DWORD(end - m_dwStartTick - m_dwPausedMs);
}

int CVideoPanel::SlotAt(DWORD tick) const
{
    const int32_t recorded = int32_t(tick - m_dwStartTick - m_dwPausedMs);
    return recorded > 0 ? int(recorded / kSlotMs) : 0;
}

QString CVideoPanel::LastError() const
{
    return m_strLastError;
}

void CVideoPanel::SetPaused(bool paused)
{
    CriticalSectionGuard guard(m_cs);
    if (paused == bool(m_bPaused))
        return;
    const DWORD now = GetTickCount();
    if (paused)
        m_dwPauseTick = now;
    else
        m_dwPausedMs += DWORD(now - m_dwPauseTick);
    m_bPaused = paused ? 1 : 0;
    if (!paused && m_bRecording && m_shared.recordingRuns)
        m_shared.recordingRuns(*this);
}

bool CVideoPanel::StartRecording(const std::optional<std::filesystem::path>& file, bool avi)
{
    if (m_bRecording)
        StopRecording();
    if (m_pump.joinable())
        m_pump.join();
    std::optional<std::filesystem::path> path = file;
    if (!path && m_shared.askSavePath)
        path = m_shared.askSavePath();
    if (!path)
        return false;
    CriticalSectionGuard guard(m_cs);
    m_strLastError.clear();
    m_bFailed = 0;
    if (m_nSourceKind == CameraSource) {
        const std::array<int, 3> h
            = m_shared.frameInterval ? m_shared.frameInterval() : std::array{33, 33, 33};
        m_nFrameInterval = std::max(1, std::accumulate(h.begin(), h.end(), 0) / int(h.size()));
        if (m_shared.cameraRateFlag)
            m_nFrameInterval = std::max(1, m_nFrameInterval / 2);
    }
    ChooseOutputSize();
    const bool wantSound = m_bAudio && !m_shared.audioOff;
    std::string why;
    if (avi) {
        const bool sound = wantSound && OpenAudioInput();
        media::WriterFormat format;
        format.video = media::MediaWriter::HasEncoder(media::VideoCodec::Mpeg4) ? media::VideoCodec::Mpeg4
                                                                                : media::VideoCodec::Mjpeg;
        format.width = m_nOutWidth;
        format.height = m_nOutHeight;
        // Camera frames sit on 33 ms slots; screen frames follow one another.
        format.frameIntervalMs = m_nSourceKind == CameraSource ? kSlotMs : m_nFrameInterval;
        if (sound)
            format.audio = m_waveFormat;
        m_pAvi = std::make_unique<media::MediaWriter>();
        if (!m_pAvi->Open(*path, format)) {
            why = m_pAvi->Error();
            m_pAvi.reset();
        }
    } else {
        const bool sound = wantSound && OpenAudioInput();
        m_wmv.m_strPath = *path;
        m_wmv.m_nWidth = m_nOutWidth;
        m_wmv.m_nHeight = m_nOutHeight;
        if (!m_wmv.Open(sound ? std::optional(m_waveFormat) : std::nullopt)) {
            m_strLastError
                = Text(u"alertWM11Required", u"Please install Windows Media Player11 to record WMV file");
            CloseAudioInput();
            if (m_shared.alert)
                m_shared.alert(m_strLastError);
            return false;
        }
    }
    if (!m_pAvi && !m_wmv.IsOpen()) {
        CloseAudioInput();
        m_bFailed = 1;
        m_strLastError = Text(u"alertRecordNotStarted", u"The recording could not be started:") + " "
            + QString::fromStdString(why);
        if (m_shared.alert)
            m_shared.alert(m_strLastError);
        return false;
    }
    m_strPath = *path;
    m_strTitle = QString::fromStdString(path->filename().string());
    m_nAviFrame = 0;
    m_nAviAudioSample = 0;
    m_dwPausedMs = 0;
    m_bPaused = 0;
    m_nNextSlot = 0;
    if (m_pAvi && m_hWaveIn) {
        const std::vector<uint8_t> silence(kSilenceBlockBytes, 0);
        for (int i = 0; i < kSilenceBlocks; ++i) {
            m_pAvi->WriteAudio(silence.data(), silence.size(), m_nAviAudioSample);
            m_nAviAudioSample += int64_t(kSilenceBlockBytes / m_waveFormat.nBlockAlign);
        }
    }
    m_nFirstWidth = 0;
    m_nElapsedSeconds = 0;
    m_dwStartTick = GetTickCount();
    m_bRecording = 1;
    if (m_nSourceKind == CameraSource) {
        m_shared.cameraNewFrame = 0;
        m_shared.writerBusy = 0;
        m_shared.recordingStopped = 0;
        m_pump = std::thread(&CVideoPanel::RecordingThread, this);
    }
    if (m_shared.recordingRuns)
        m_shared.recordingRuns(*this);
    return true;
}

void CVideoPanel::RecordingThread()
{
    // Named, so that its time is told from the camera's (top -H, the recorder benchmark).
    pthread_setname_np(pthread_self(), kPumpThreadName);
    for (;;) {
        {
            CriticalSectionGuard guard(m_shared.recordThreadLock);
            if (!m_shared.recordThreadRunning) {
                m_shared.recordThreadRunning = 1;
                break;
            }
        }
        Sleep(10);
    }
    while (!m_shared.shuttingDown) {
        // At a stop the frame that came before it still goes into the file, then the pump ends.
        const bool stopping = m_shared.recordingStopped;
        // Woken by each camera frame as it arrives; the slots are the recording clock's.
        if (!stopping && !m_shared.WaitForCameraFrame(std::chrono::milliseconds(kSlotMs)))
            continue;
        bool ready = false;
        {
            CriticalSectionGuard guard(m_shared.recordFrameLock);
            if (m_shared.cameraNewFrame) {
                // Busy before the frame is taken, so that the two never both read idle.
                m_shared.writerBusy = 1;
                m_shared.cameraNewFrame = 0;
                m_dwFrameTick = m_shared.cameraFrameTick;
                ready = true;
            }
        }
        if (!ready) {
            if (stopping)
                break;
            continue;
        }
        {
            CriticalSectionGuard camera(m_shared.cameraLock);
            if (IsRecording() && !m_bPaused) {
                m_nFrameInterval = kSlotMs;
                // The camera's clock and the recording's drift apart and jitter: a frame up to
                // two slots early takes the next free slot; only a camera faster than the
                // slots loses frames. The slot is the one the frame came in, however late the
                // pump gets to it.
                if (!m_pAvi || m_nAviFrame <= SlotAt(m_dwFrameTick) + kEarlySlots) {
                    m_shared.cameraNewFrame = 1;
                    OnFrameReady();
                }
            }
        }
        m_shared.writerBusy = 0;
        if (stopping)
            break;
    }
    CriticalSectionGuard guard(m_shared.recordThreadLock);
    m_shared.recordThreadRunning = 0;
}

void CVideoPanel::OnFrameReady()
{
    if (!IsRecording())
        return;
    ++m_nNextSlot;
    if (!SourceNewFrame() || m_bPaused)
        return;
    CriticalSectionGuard guard(m_cs);
    if (!IsRecording())
        return;
    const bool written = WriteFrame();
    if (!written && m_bRecording) {
        const std::string why = m_pAvi ? m_pAvi->Error() : m_wmv.Error();
        StopAfter(Text(u"alertRecordWriteFailed",
                      u"The recording stopped: the file could not be written. What was recorded is kept.")
            + (why.empty() ? QString() : " (" + QString::fromStdString(why) + ")"));
    }
}

// Scales the source frame into the output buffer under the record-frame lock, which is all
// the frame path waits for: the encoding runs after it.
CVideoPanel::Taken CVideoPanel::TakeSourceFrame()
{
    CriticalSectionGuard frame(m_shared.recordFrameLock);
    SourceNewFrame() = 0;
    ZynFrameBuffer& source = Source();
    if (!source.GetBits() || source.Width() <= 0)
        return Taken::Nothing;
    if (m_nFirstWidth && source.Width() != m_nFirstWidth)
        return Taken::OtherSize;
    m_nFirstWidth = source.Width();
    const int width = source.Width();
    const int height = source.Height();
    const size_t sourceBytes = size_t(width) * height * 3;
    const size_t outBytes = m_outBuffer.size();
    const bool wide = m_nSourceKind == CameraSource && m_shared.wideCamera;
    uint8_t* out = m_outBuffer.data();
    if (wide || m_b320x240 || sourceBytes > outBytes
        || (!m_b800x600 && !m_b640x480 && sourceBytes > 2359296)) {
        ScaleNearest(source.GetBits(), width, height, source.stride, out, m_nOutWidth, m_nOutHeight);
    } else if (width == m_nOutWidth && height == m_nOutHeight) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out + ptrdiff_t(y) * width * 3, source.GetBits() + ptrdiff_t(y) * source.stride,
                size_t(width) * 3);
    } else {
        StretchHalftone(source.GetBits(), width, height, source.stride, out, m_nOutWidth, m_nOutHeight);
    }
    return Taken::Frame;
}

// Under the recorder's lock. False only for a failed write.
bool CVideoPanel::WriteFrame()
{
    std::error_code error;
    const auto space = std::filesystem::space(m_strPath.parent_path(), error);
    if (!error && space.available < kMinFreeBytes) {
        SourceNewFrame() = 0;
        StopAfter(Text(u"alertDiskNotEnough", u"<!> There is not enough disk space."));
        return true;
    }
    switch (TakeSourceFrame()) {
    case Taken::Frame:
        break;
    case Taken::Nothing:
        return true;
    case Taken::OtherSize: {
        const bool avi = m_pAvi != nullptr;
        StopAfter(Text(u"alertRecordFrameSize", u"The recording stopped: the picture size changed."));
        if (avi && m_shared.postToMainWindow)
            m_shared.postToMainWindow(kFrameSizeChangedMessage);
        return true;
    }
    }
    const uint8_t* out = m_outBuffer.data();
    bool ok;
    if (m_pAvi) {
        // A camera frame late by up to two slots takes the next index, as an early one does, so
        // that jitter neither drops frames nor leaves gaps; one later still leaves empty the
        // slots it missed but two, which the frames that were held up with it take, so the
        // pictures keep time with the sound.
        int64_t index = m_nAviFrame;
        if (m_nSourceKind == CameraSource && SlotAt(m_dwFrameTick) > m_nAviFrame + kEarlySlots)
            index = SlotAt(m_dwFrameTick) - kEarlySlots;
        ok = m_pAvi->WriteVideo(out, m_nOutWidth * 3, index);
        // The next free index: a camera frame in a slot already written is left to the pump to drop.
        m_nAviFrame = index + 1;
    } else {
        ok = m_wmv.WriteVideo(m_nOutWidth, m_nOutHeight, out) == 0;
    }
    m_nElapsedSeconds = int(RecordedMs() / 1000);
    return ok;
}

void CVideoPanel::StopAfter(const QString& what)
{
    // The cause is what the user is told, not the cut it left in the file.
    m_strLastError = what;
    StopRecording();
    if (m_shared.alert)
        m_shared.alert(m_strLastError);
}

void CVideoPanel::StopRecording()
{
    if (m_nSourceKind == CameraSource) {
        m_shared.recordingStopped = 1;
        m_shared.WakeRecorder();
        // The pump writes the frame it has in hand before the file is closed.
        if (m_pump.joinable() && m_pump.get_id() != std::this_thread::get_id())
            m_pump.join();
    }
    {
        CriticalSectionGuard camera(m_shared.cameraLock);
        CriticalSectionGuard guard(m_cs);
        if (!m_bRecording && !m_pAvi && !m_wmv.IsOpen())
            return;
        const DWORD recorded = RecordedMs();
        m_bRecording = 0;
        if (m_wmv.IsOpen() && !m_wmv.Close() && m_strLastError.isEmpty())
            m_strLastError
                = Text(u"alertRecordCut", u"The recording was cut short; what was recorded is kept.");
        if (m_pAvi) {
            const int64_t frames = m_pAvi->FramesWritten();
            std::optional<uint32_t> interval;
            if (m_nSourceKind == ScreenSource)
                interval = frames >= 2 ? uint32_t(recorded / (frames - 1)) : uint32_t(m_nFrameInterval);
            if (!m_pAvi->Close(interval) && m_strLastError.isEmpty())
                m_strLastError
                    = Text(u"alertRecordCut", u"The recording was cut short; what was recorded is kept.")
                    + " (" + QString::fromStdString(m_pAvi->Error()) + ")";
            m_pAvi.reset();
        }
    }
    // Outside the locks: a capture notice may be waiting for the recorder's lock.
    if (m_hWaveIn && !m_shared.audioOff) {
        if (m_shared.deviceDeliveredAudio)
            waveInStop(m_hWaveIn);
        else
            CloseAudioInput();
    }
    if (m_pump.joinable() && m_pump.get_id() != std::this_thread::get_id())
        m_pump.join();
}

bool CVideoPanel::OpenAudioInput()
{
    if (!m_hWaveIn) {
        UINT device = WAVE_MAPPER;
        const UINT count = waveInGetNumDevs();
        for (UINT i = 0; i < count && device == WAVE_MAPPER; ++i)
            for (const char16_t* name : kCameraAudioDevices)
                if (waveInGetDeviceName(i) == name)
                    device = i;
        m_waveFormat.nChannels = 2;
        m_bAudioClosing = 0;
        if (waveInOpen(&m_hWaveIn, device, &m_waveFormat, &CVideoPanel::CALLBACK_WaveInProc, uintptr_t(this),
                CALLBACK_FUNCTION | WAVE_MAPPED)
            != MMSYSERR_NOERROR) {
            m_hWaveIn = nullptr;
            return false;
        }
        for (int i = 0; i < kAudioBuffers; ++i) {
            m_audioData[i].assign(kAudioBufferBytes, 0);
            m_audioHeaders[i] = WAVEHDR{};
            m_audioHeaders[i].lpData = m_audioData[i].data();
            m_audioHeaders[i].dwBufferLength = kAudioBufferBytes;
            waveInPrepareHeader(m_hWaveIn, &m_audioHeaders[i], sizeof(WAVEHDR));
            waveInAddBuffer(m_hWaveIn, &m_audioHeaders[i], sizeof(WAVEHDR));
        }
    }
    return waveInStart(m_hWaveIn) == MMSYSERR_NOERROR;
}

void CVideoPanel::CloseAudioInput()
{
    if (!m_hWaveIn)
        return;
    m_bAudioClosing = 1;
    waveInReset(m_hWaveIn);
    waveInClose(m_hWaveIn);
    for (auto& header : m_audioHeaders)
        header = WAVEHDR{};
    m_hWaveIn = nullptr;
}

void CVideoPanel::CALLBACK_WaveInProc(
    HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t)
{
    auto* self = reinterpret_cast<CVideoPanel*>(instance);
    self->WaveInProc(message, reinterpret_cast<WAVEHDR*>(param1));
    if (message == WIM_DATA && !self->m_bAudioClosing)
        waveInAddBuffer(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR));
}

void CVideoPanel::WaveInProc(UINT message, WAVEHDR* header)
{
    if (message == WIM_LOST) {
        if (m_bRecording && m_shared.alert)
            m_shared.alert(Text(u"alertRecordSoundLost",
                u"The sound device went away: the recording goes on without sound."));
        return;
    }
    if (message != WIM_DATA)
        return;
    m_shared.deviceDeliveredAudio = 1;
    if (m_nSourceKind == CameraSource && !m_shared.localCameraPresent)
        return;
    if (!header->dwBytesRecorded || m_bPaused || !m_bRecording)
        return;
    CriticalSectionGuard guard(m_cs);
    if (m_wmv.IsOpen()) {
        m_wmv.WriteAudio(
            int(header->dwBytesRecorded), reinterpret_cast<const unsigned char*>(header->lpData));
    } else if (m_pAvi && header->dwBytesRecorded % m_waveFormat.nBlockAlign == 0) {
        if (m_pAvi->WriteAudio(
                reinterpret_cast<const uint8_t*>(header->lpData), header->dwBytesRecorded, m_nAviAudioSample))
            m_nAviAudioSample += header->dwBytesRecorded / m_waveFormat.nBlockAlign;
    }
}
