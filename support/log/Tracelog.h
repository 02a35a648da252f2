#pragma once
// Tracelog writes filtered diagnostic lines into a UTF-16LE file that starts with the mark
// FF FE; each entry is its text followed by "\n\r" (line feed, then carriage return). The
// file ".\LOG.ini" in the current folder switches it on: its first line holds the category
// mask, its second the level threshold, each as a label, a blank and a decimal number
// ("Mask 1", "Level 2"). Without that file nothing is written and no file is touched.
// Texts are UTF-16 (char16_t: wchar_t is 32 bits here); a null text counts as empty, and
// texts are written as they stand. Nothing is reported or thrown: a failed open or write
// only sets the stream's state, and the next entry tries again.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

class Tracelog : public std::ofstream {
public:
    // logPath may be relative; it resolves against the current folder at every open.
    explicit Tracelog(const char16_t* logPath);
    ~Tracelog() override;

    // Written when the threshold is not 0.
    void AppendLog(const char16_t* text);
    // Written when the threshold is not 0, the category shares a bit with the mask and the
    // level is at least the threshold.
    void AppendLog(int category, int level, const char16_t* text);
    // "first::second::third", under the same rules as the three-argument form.
    void AppendLog(
        int category, int level, const char16_t* first, const char16_t* second, const char16_t* third);

private:
    void readSettings();
    void startLogFile();
    bool passes(int category, int level) const;
    void writeEntry(std::u16string_view text);

    int32_t m_levelThreshold = 0;
    uint32_t m_categoryMask = 0;
    std::u16string m_logPath;
};
