/*
 * Writes a WMV recording, with sound if a format is given, through a media::MediaWriter. The path
 * and picture size are set on the object before Open; WriteVideo and WriteAudio then add to the
 * file until Close. Pictures are stamped by the clock, sound by counting blocks. One lock covers
 * the calls, since pictures and sound can come from different threads.
 */
#include "whiteboard/camera/recorder/CWmvWriter.h"

#include "platform/base/TickCount.h"
#include "platform/media/MediaWriter.h"

#include <vector>

namespace {
constexpr int kFramesPerSecond = 30;
constexpr int kKeyFrameSeconds = 5;
constexpr int kSilentBlocks = 3;
constexpr int kFailed = -1;
} // namespace

CWmvWriter::CWmvWriter() = default;
CWmvWriter::~CWmvWriter()
{
    Close();
}

bool CWmvWriter::Open(std::optional<WAVEFORMATEX> sound)
{
    std::lock_guard lock(m_cs);
    media::WriterFormat format;
    format.container = media::Container::Asf;
    format.video = media::VideoCodec::Wmv2;
    format.width = m_nWidth;
    format.height = m_nHeight;
    format.frameIntervalMs = 1; // stamps in milliseconds
    // A key frame every 30 * 5 = 150 frames.
    format.keyFrameInterval = kFramesPerSecond * kKeyFrameSeconds;
    format.audio = sound;
    m_sound = sound;
    m_writer = std::make_unique<media::MediaWriter>();
    m_nFrames = 0;
    m_nAudioBlocks = 0;
    // A failed writer is kept, so that Error can still ask it for the reason.
    if (!m_writer->Open(m_strPath, format))
        return false;
    return true;
}

bool CWmvWriter::IsOpen() const
{
    std::lock_guard lock(m_cs);
    return m_writer && m_writer->IsOpen();
}

int CWmvWriter::WriteVideo(int width, int height, const unsigned char* frame)
{
    std::lock_guard lock(m_cs);
    if (!m_writer || !m_writer->IsOpen() || width != m_nWidth || height != m_nHeight)
        return kFailed;
    const DWORD now = GetTickCount();
    // The first picture gets stamp 0. The count grows only after a successful write, so a failed
    // first picture does not fix the start.
    if (m_nFrames == 0)
        m_dwFirstVideoTick = now;
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (!m_writer->WriteVideo(frame, width * 3, int64_t(DWORD(now - m_dwFirstVideoTick))))
        return kFailed;
    ++m_nFrames;
    return 0;
}

int CWmvWriter::WriteAudio(int length, const unsigned char* bytes)
{
    std::lock_guard lock(m_cs);
    if (!m_writer || !m_writer->IsOpen() || !m_sound || length <= 0)
        return kFailed;
    // A block of 16384 bytes at 4 bytes a sample is 4096 samples: the silence starts at 0, 4096
    // and 8192, the first real block at 12288.
    const int64_t blockSamples = length / m_sound->nBlockAlign;
    // The sound starts behind a short silence, as players expect of these files; the first
    // block itself follows it, so nothing heard is dropped.
    if (m_nAudioBlocks == 0) {
        const std::vector<unsigned char> silence(size_t(length), 0);
        for (int i = 0; i < kSilentBlocks; ++i)
            if (!m_writer->WriteAudio(silence.data(), silence.size(), i * blockSamples))
                return kFailed;
        m_nAudioBlocks = kSilentBlocks;
    }
    if (!m_writer->WriteAudio(bytes, size_t(length), m_nAudioBlocks * blockSamples))
        return kFailed;
    ++m_nAudioBlocks;
    return 0;
}

bool CWmvWriter::Close()
{
    std::lock_guard lock(m_cs);
    // Nothing open counts as success, so the destructor may follow an explicit Close.
    if (!m_writer || !m_writer->IsOpen())
        return true;
    const bool complete = m_writer->Close();
    m_nFrames = 0;
    m_nAudioBlocks = 0;
    return complete;
}

std::string CWmvWriter::Error() const
{
    std::lock_guard lock(m_cs);
    return m_writer ? m_writer->Error() : std::string();
}
