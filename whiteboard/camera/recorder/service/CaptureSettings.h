#pragma once
// The camera setting dialog's committed choices, which the profile section "Settings" keeps
// between runs and the timed capture reads.

#include <QString>

struct CaptureSettings {
    int captureOption = 0; // carried through unchanged
    int totalTimeIndex = 0; // into the timed-capture tables
    int intervalIndex = 0;
    int shotCount = 0; // shots of one timed capture, from the two indices
    unsigned char showHint = 0; // never read back: every run starts without the hint
    QString saveFolder;
};
