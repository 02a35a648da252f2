/*
 * Decides when a timed capture's next shot is due and names its file. DueShot changes nothing, so
 * the caller must report each shot through CountShot, or the same shot stays due.
 */
#include "whiteboard/camera/recorder/service/TimedCaptureRun.h"

#include "whiteboard/camera/recorder/service/TimedCapture.h"

void TimedCaptureRun::Start(DWORD now, const QString& baseName)
{
    // 0 means "not capturing", so a start at tick 0 is taken one tick later.
    m_dwStartTick = now != 0 ? now : 1;
    m_nShotsTaken = 0;
    m_strBaseName = baseName;
}

void TimedCaptureRun::Stop()
{
    m_dwStartTick = 0;
}

std::optional<std::filesystem::path> TimedCaptureRun::DueShot(
    DWORD now, int intervalIndex, const std::filesystem::path& folder, const QString& extension) const
{
    if (!IsCapturing())
        return std::nullopt;
    const DWORD intervalMs = DWORD(timedcapture::IntervalSeconds(intervalIndex)) * 1000;
    // With 5 s intervals and 12 s elapsed the quotient is 2: shot number 2 is due, number 3 is
    // not. Shots that fell behind stay due until counted.
    if ((now - m_dwStartTick) / intervalMs < DWORD(m_nShotsTaken))
        return std::nullopt;
    return folder / ShotFileName(m_strBaseName, m_nShotsTaken, extension).toStdU16String();
}

bool TimedCaptureRun::CountShot(int shotCount)
{
    ++m_nShotsTaken;
    if (m_nShotsTaken < shotCount)
        return false;
    Stop();
    return true;
}

QString TimedCaptureRun::ShotFileName(const QString& baseName, int shot, const QString& extension)
{
    // Shot 3 of a.bmp with jpg becomes a_00003.jpg.
    return baseName.left(std::max<qsizetype>(0, baseName.size() - 4)) + QString::asprintf("_%05d.", shot)
        + extension;
}
