#pragma once
// The capture and record settings: the record resolution, the continuous capture's total
// time and interval (indices into two tables of 20), its shot count, the picture file-name
// prefix and the camera folder. Each has a working value, which the dialog's controls change,
// and a stored value, which OK accepts. The folder lives in SystemSetting.ini of the user
// settings folder, [Capture] "DocCam Default path", the one key the pictures and the camera
// recordings are saved by.

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>

namespace capturesettings {

enum class Unit { Sec, Min, Hour };

struct Choice {
    int seconds;
    const char* number; // as shown, padded to two places
    Unit unit;
};

inline constexpr int kChoices = 20;
extern const std::array<Choice, kChoices> kTotalTimes;
extern const std::array<Choice, kChoices> kIntervals;

// total / interval + 1, the quotient rounded down; indices outside the tables count as 0.
int ShotCount(int totalTimeIndex, int intervalIndex);
// The largest interval index whose interval does not exceed the total time.
int LargestInterval(int totalTimeIndex);
// A prefix free of \ / : * ? " < > |.
bool PrefixAllowed(const QString& prefix);
// Each picture is counted at 51,200 bytes.
bool TooLittleSpace(std::uintmax_t freeBytes, int shotCount);

enum Resolution { XGA = 0, SVGA = 1, VGA = 2 };
// The recorder's frame-size flags for a resolution choice.
struct RecorderFrameFlags {
    int xga = 0, svga = 0, vga = 0, qvga = 0;
    friend bool operator==(const RecorderFrameFlags&, const RecorderFrameFlags&) = default;
};
RecorderFrameFlags FlagsFor(int resolution);

struct Values {
    int resolution = SVGA;
    int totalTimeIndex = 0;
    int intervalIndex = 0;
    int shotCount = ShotCount(0, 0);
    QString prefix;
    friend bool operator==(const Values&, const Values&) = default;
};

class Model {
public:
    // The working values start from the stored ones.
    void Load() { m_working = m_stored; }
    // Moves of the two sliders; the interval is lowered to what the total time allows.
    void SetTotalTimeIndex(int index);
    void SetIntervalIndex(int index);
    void SetResolution(int resolution) { m_working.resolution = resolution; }
    // False, storing nothing, for a prefix with a forbidden character.
    bool Accept(const QString& prefix);

    const Values& Working() const { return m_working; }
    const Values& Stored() const { return m_stored; }

private:
    Values m_stored;
    Values m_working;
};

inline constexpr const char16_t* kSettingsFile = u"SystemSetting.ini";
inline constexpr const char16_t* kFolderSection = u"Capture";
inline constexpr const char16_t* kFolderKey = u"DocCam Default path";

// The camera folder: the key's value, else documents + "/boardapp/My Library/camviewer". A
// user settings folder without SystemSetting.ini first gets the install folder's copy.
std::filesystem::path ReadCameraFolder(const std::filesystem::path& userSettingsFolder,
    const std::filesystem::path& installFolder, const std::filesystem::path& documentsFolder);
bool WriteCameraFolder(const std::filesystem::path& userSettingsFolder, const std::filesystem::path& folder);

} // namespace capturesettings
