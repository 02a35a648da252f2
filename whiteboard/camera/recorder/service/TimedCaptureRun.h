#pragma once
// One timed capture: started by the snapshot panel, it takes its first shot at once and one
// more each interval until the shot count is reached. Each shot is a file in the save folder
// named from the capture base name (its dot and extension cut off), the shot number as
// "_%05d." and the capture extension.

#include "platform/base/WinTypes.h"

#include <QString>
#include <filesystem>
#include <optional>

class TimedCaptureRun {
public:
    // baseName: a full file name whose last four characters are the dot and the extension.
    void Start(DWORD now, const QString& baseName);
    void Stop();
    bool IsCapturing() const { return m_dwStartTick != 0; }
    int ShotsTaken() const { return m_nShotsTaken; }

    // The file of the shot due at now, or nothing while none is due.
    std::optional<std::filesystem::path> DueShot(
        DWORD now, int intervalIndex, const std::filesystem::path& folder, const QString& extension) const;
    // Counts a shot taken; true when it was the last, which ends the run.
    bool CountShot(int shotCount);

    static QString ShotFileName(const QString& baseName, int shot, const QString& extension);

private:
    DWORD m_dwStartTick = 0; // 0: not capturing
    int m_nShotsTaken = 0;
    QString m_strBaseName;
};
