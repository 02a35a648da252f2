#pragma once
// The default picture enhancement of the whiteboard and the camera viewer: section
// [ImageEnhance] of "SystemSetting.ini" in the install folder, and how a slider of 0 to 20
// stands for a value of -1.0 to 1.0 (position p is (p - 10) / 10).

#include <QString>
#include <filesystem>

inline constexpr int kEnhanceSliderMin = 0;
inline constexpr int kEnhanceSliderMax = 20;

// The position nearest to value × 10 + 10, within the slider's range.
int EnhanceSliderPosition(double value);
// The value a position stands for, as it is shown and written: "%0.1f", whatever the locale.
QString EnhanceValueText(int position);
// A stored value read as the programs read it: the leading decimal number, 0 when there is none.
double StoredEnhanceValue(const QString& text);

struct StoredEnhance {
    bool enabled = false; // image_enhance_enabled reads as 1
    QString brightness; // as stored
    QString contrast;
};

class EnhanceSettingsFile {
public:
    explicit EnhanceSettingsFile(const std::filesystem::path& installFolder);

    const std::filesystem::path& Path() const { return path_; }
    bool Exists() const;
    StoredEnhance Load() const;
    // Writes the three values when the file exists; never creates it. False when nothing was
    // written.
    bool Save(bool enabled, int brightnessPosition, int contrastPosition) const;

private:
    QString Read(const char16_t* key) const;

    std::filesystem::path path_;
};
