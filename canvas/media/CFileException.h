#pragma once
// The file failure the wave reader raises: a file that cannot be opened, read or written, or
// that is no RIFF WAVE sound. It names the file (empty for a stream that is not a named file).

#include <QString>
#include <stdexcept>

class CFileException : public std::runtime_error {
public:
    enum Cause {
        genericException, // a read or write that the system refused
        fileNotFound,
        accessDenied,
        invalidFile, // not a RIFF WAVE sound, or a damaged one
    };

    CFileException(Cause cause, const QString& fileName)
        : std::runtime_error(Describe(cause, fileName))
        , m_cause(cause)
        , m_strFileName(fileName)
    {
    }

    Cause m_cause;
    QString m_strFileName;

private:
    static std::string Describe(Cause cause, const QString& fileName)
    {
        static const char* const texts[]
            = {"cannot be read or written", "was not found", "cannot be opened", "is not a valid wave file"};
        return ("'" + fileName + "' ").toStdString() + texts[cause];
    }
};
