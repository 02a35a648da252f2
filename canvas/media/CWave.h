#pragma once
// A whole uncompressed sound in memory: its format and its samples, read from or written to a
// RIFF WAVE file. Reading skips the chunks other than the format and the data, and raises
// CFileException (invalidFile) for anything that is not such a file, has no format before its
// data, or whose chunks run past its end; nothing a file says is allocated beyond its own size
// and 1,024 bytes of room behind the samples.

#include "canvas/media/CWaveBuffer.h"
#include "platform/audio/WaveOut.h"

#include <QString>

class QIODevice;

class CWave {
public:
    enum class SerializeMode { Loading, Storing };

    CWave() = default;
    CWave(const CWave& other);
    CWave& operator=(const CWave& other);
    virtual ~CWave() = default;

    // For dynamic creation: a new empty sound, owned by the caller.
    static CWave* CreateObject() { return new CWave; }

    // Raises CFileException when the file cannot be opened or is no valid wave file.
    void Load(const QString& path);
    // Loading reads a sound from file; storing writes the sound's file image to it.
    virtual void Serialize(QIODevice& file, SerializeMode mode);

    WAVEFORMATEX GetFormat() const;
    // Bytes: sample count x block align.
    DWORD GetBufferLength() const { return DWORD(buffer.GetNumSamples()) * nBlockAlign; }
    int32_t GetNumSamples() const { return buffer.GetNumSamples(); }
    BYTE* GetBuffer() const { return buffer.GetBuffer(); }

private:
    void Read(QIODevice& file);
    void Write(QIODevice& file) const;

    CWaveBuffer buffer;
    WORD wFormatTag = WAVE_FORMAT_PCM;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
