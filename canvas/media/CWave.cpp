#include "canvas/media/CWave.h"

#include "canvas/media/CFileException.h"
#include "platform/base/ByteOrder.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

// Room the store keeps behind the samples it reads.
constexpr uint64_t kRoomBehindData = 1024;

QString NameOf(const QIODevice& file)
{
    const auto* named = qobject_cast<const QFile*>(&file);
    return named ? named->fileName() : QString();
}

// Reads a RIFF WAVE image, every length checked against what is left of the file.
class WaveReader {
public:
    explicit WaveReader(QIODevice& file)
        : file(file)
    {
    }

    [[noreturn]] void Invalid() const { throw CFileException(CFileException::invalidFile, NameOf(file)); }

    uint64_t Left() const
    {
        const qint64 left = file.size() - file.pos();
        return left > 0 ? uint64_t(left) : 0;
    }

    void Bytes(void* into, uint64_t count)
    {
        if (count > Left() || file.read(static_cast<char*>(into), qint64(count)) != qint64(count))
            Invalid();
    }
    void Skip(uint64_t count)
    {
        if (count > Left() || !file.seek(file.pos() + qint64(count)))
            Invalid();
    }
    std::string Tag()
    {
        std::string tag(4, '\0');
        Bytes(tag.data(), tag.size());
        return tag;
    }
    WORD Word()
    {
        BYTE b[2];
        Bytes(b, sizeof b);
        return readLE16(b);
    }
    DWORD Dword()
    {
        BYTE b[4];
        Bytes(b, sizeof b);
        return readLE32(b);
    }

private:
    QIODevice& file;
};

WAVEFORMATEX ReadFormat(WaveReader& in, DWORD size)
{
    // A format chunk shorter than its six fields would overlap the next chunk.
    if (size < 16)
        in.Invalid();
    WAVEFORMATEX format;
    format.wFormatTag = in.Word();
    format.nChannels = in.Word();
    format.nSamplesPerSec = in.Dword();
    format.nAvgBytesPerSec = in.Dword();
    format.nBlockAlign = in.Word();
    format.wBitsPerSample = in.Word();
    format.cbSize = 0;
    in.Skip(size - 16);
    return format;
}

} // namespace

CWave::CWave(const CWave& other)
{
    *this = other;
}

CWave& CWave::operator=(const CWave& other)
{
    if (this == &other)
        return *this;
    wFormatTag = other.wFormatTag;
    nChannels = other.nChannels;
    nSamplesPerSec = other.nSamplesPerSec;
    nAvgBytesPerSec = other.nAvgBytesPerSec;
    nBlockAlign = other.nBlockAlign;
    wBitsPerSample = other.wBitsPerSample;
    cbSize = other.cbSize;
    buffer.SetNumSamples(other.buffer.GetNumSamples(), other.nBlockAlign);
    buffer.CopyBuffer(other.buffer.GetBuffer(), other.buffer.GetNumSamples(), other.nBlockAlign);
    return *this;
}

void CWave::Load(const QString& path)
{
    // Only a regular file: a pipe or device named by a document would block or never end.
    std::error_code error;
    const std::filesystem::path native(path.toStdU16String());
    if (!std::filesystem::is_regular_file(native, error))
        throw CFileException(CFileException::fileNotFound, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CFileException(CFileException::accessDenied, path);
    Serialize(file, SerializeMode::Loading);
}

void CWave::Serialize(QIODevice& file, SerializeMode mode)
{
    if (mode == SerializeMode::Loading)
        Read(file);
    else
        Write(file);
}

void CWave::Read(QIODevice& file)
{
    WaveReader in(file);
    if (in.Tag() != "RIFF")
        in.Invalid();
    in.Skip(4);
    if (in.Tag() != "WAVE")
        in.Invalid();
    // Writers put chunks of their own (LIST, JUNK, fact, ...) before and after the format;
    // each is skipped by its size, which the reader bounds by what is left of the file.
    std::optional<WAVEFORMATEX> format;
    DWORD dataSize = 0;
    for (;;) {
        const std::string tag = in.Tag();
        const DWORD size = in.Dword();
        if (tag == "data") {
            dataSize = size;
            break;
        }
        if (tag == "fmt " && !format)
            format = ReadFormat(in, size);
        else
            in.Skip(size);
        // A chunk of odd size is followed by a pad byte.
        if (size % 2 != 0)
            in.Skip(1);
    }
    // The samples mean nothing without the format before them.
    if (!format)
        in.Invalid();
    if (format->nBlockAlign == 0 || dataSize > in.Left())
        in.Invalid();
    const uint64_t blocks = (uint64_t(dataSize) + kRoomBehindData) / format->nBlockAlign;
    if (blocks > uint64_t(std::numeric_limits<int32_t>::max()))
        in.Invalid();

    // Filled before it becomes the sound's, so that a failed read leaves the old sound whole.
    // The room behind the data is silence.
    const size_t length = size_t(blocks) * format->nBlockAlign;
    auto samples = std::make_unique<BYTE[]>(length);
    // A block align above 1,025 bytes can leave the store shorter than the data.
    in.Bytes(samples.get(), std::min<uint64_t>(dataSize, length));

    wFormatTag = format->wFormatTag;
    nChannels = format->nChannels;
    nSamplesPerSec = format->nSamplesPerSec;
    nAvgBytesPerSec = format->nAvgBytesPerSec;
    nBlockAlign = format->nBlockAlign;
    wBitsPerSample = format->wBitsPerSample;
    cbSize = 0;
    buffer.SetBuffer(std::move(samples), int32_t(blocks), format->nBlockAlign);
}

void CWave::Write(QIODevice& file) const
{
    const DWORD dataSize = GetBufferLength();
    QByteArray image;
    image.reserve(44);
    image.append("RIFF", 4);
    appendLE32(image, dataSize + 36);
    image.append("WAVEfmt ", 8);
    appendLE32(image, 16);
    appendLE16(image, wFormatTag);
    appendLE16(image, nChannels);
    appendLE32(image, nSamplesPerSec);
    appendLE32(image, nAvgBytesPerSec);
    appendLE16(image, nBlockAlign);
    appendLE16(image, wBitsPerSample);
    image.append("data", 4);
    appendLE32(image, dataSize);
    const char* samples = reinterpret_cast<const char*>(buffer.GetBuffer());
    if (file.write(image) != image.size()
        || (dataSize > 0 && file.write(samples, qint64(dataSize)) != qint64(dataSize)))
        throw CFileException(CFileException::genericException, NameOf(file));
}

WAVEFORMATEX CWave::GetFormat() const
{
    WAVEFORMATEX format;
    format.wFormatTag = wFormatTag;
    format.nChannels = nChannels;
    format.nSamplesPerSec = nSamplesPerSec;
    format.nAvgBytesPerSec = nAvgBytesPerSec;
    format.nBlockAlign = nBlockAlign;
    format.wBitsPerSample = wBitsPerSample;
    format.cbSize = cbSize;
    return format;
}
