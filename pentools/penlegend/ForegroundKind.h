#pragma once
// Which kind of program is in front, from its window title, and what the second pen's three
// buttons do for each kind.

#include <QString>
#include <array>
#include <string_view>

enum ForegroundKind : int {
    ForegroundOther = 0,
    ForegroundWhiteboard = 1,
    ForegroundPresentation = 2,
    ForegroundMediaPlayer = 3,
};

// The first rule that holds, the title compared case-sensitively: "Quor+" or "boardapp" is the
// whiteboard, "PowerPoint" the presentation program, "Windows Media Player" the media player.
ForegroundKind DetectForegroundKind(std::u16string_view title);

struct PenButtonLabel {
    const char16_t* section;
    const char16_t* key;
    const char16_t* defaultText;
};

// The first, second and third button's label (labels 1011, 1009 and 1007) for a kind.
const std::array<PenButtonLabel, 3>& PenButtonLabels(ForegroundKind kind);
