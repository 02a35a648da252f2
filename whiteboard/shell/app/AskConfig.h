#pragma once
// The whiteboard's own flag file, AskConfig.ini in the documents folder: one line per flag,
// the key, then TRUE or FALSE, in 8-bit text with CR LF line ends. Only the exact text
// "TRUE" after a key reads as on; a line that names no key is ignored.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

class AskConfig {
public:
    // The flags in the file's line order.
    enum Flag {
        AskCaptureBkGnd,
        AskCradleFlag,
        AutoSelect,
        ShowWelcomeFlag,
        AskDisplayOcrTips,
        ShowPageBrowserFlag,
        ShowPropertyPanelFlag,
        ShowResourceLibraryFlag,
        kFlagCount
    };

    // The key of a flag as written, colon included ("AskCaptureBkGnd:").
    static std::string_view KeyOf(Flag flag);

    // Values before any file is read: all off except the OCR tips.
    AskConfig();

    bool Get(Flag flag) const { return flags_[flag]; }
    void Set(Flag flag, bool on) { flags_[flag] = on; }

    // The values a program without the file uses.
    void SetMissingFileDefaults();
    // Applies the lines of an existing file; flags whose line is missing keep their value.
    void ApplyFileText(std::string_view bytes);
    // The whole file as it is written: eight lines in order.
    std::string FileText() const;

    // Reads the file; when it cannot be read the missing-file defaults apply.
    void Read(const std::filesystem::path& file);
    // Replaces the file; false (and no file left) when it cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    std::array<bool, kFlagCount> flags_{};
};
