// Feeds outside bytes to the wave reader and, when they pass, stores the sound again.
#include "canvas/media/CFileException.h"
#include "canvas/media/CWave.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    CWave wave;
    try {
        wave.Serialize(in, CWave::SerializeMode::Loading);
    } catch (const CFileException&) {
        return 0;
    }
    QByteArray stored;
    QBuffer out(&stored);
    out.open(QIODevice::WriteOnly);
    wave.Serialize(out, CWave::SerializeMode::Storing);
    CWave copy(wave);
    (void)copy.GetBufferLength();
    return 0;
}
