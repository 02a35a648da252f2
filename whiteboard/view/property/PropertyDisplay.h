#pragma once
// What the property panel shows after one refresh: the enabling and the values of the current
// tab's controls, and what the lock rules switch off on every tab. The panel applies the
// current tab's part; the other tabs' controls are hidden and are set again when their tab is
// chosen.

#include "platform/base/WinTypes.h"

#include <QString>

enum class PropertyTab { Colour = 0, Line = 1, Text = 2, Shape = 3 };

// The tools whose template the panel edits, by the view's tool number.
constexpr int kLineTool = 1, kPenTool = 2, kTextTool = 3, kShapeTool = 4;

// The colour target button's four colour values (which square is in front is the panel's).
struct ColourTargetValues {
    DWORD fill = 0;
    DWORD outline = 0;
    bool hasFill = false;
    bool hasOutline = false;

    friend bool operator==(const ColourTargetValues&, const ColourTargetValues&) = default;
};

struct PropertyDisplay {
    PropertyTab tab = PropertyTab::Colour;
    // False: the panel leaves every control as it is (a selection without a leaf).
    bool shown = true;

    struct Colour {
        bool flipEnabled = true;
        bool mirrorEnabled = true;
        bool rotationEnabled = true;
        // The entry and the slider.
        bool transparencyEnabled = true;
        // The palette, the colour dialog, no colour and the colour target (7307-7321).
        bool coloursEnabled = true;
        // False: the entries and the slider keep what they showed.
        bool valuesShown = true;
        QString transparencyText;
        int transparencySlider = 0;
        QString rotationText;
        // False: flip and mirror keep their states.
        bool togglesShown = false;
        bool flipOn = false;
        bool mirrorOn = false;
        // False: the colour target button keeps what it showed.
        bool targetShown = false;
        ColourTargetValues target;
    } colour;

    struct Line {
        // The entry and the slider.
        bool thicknessEnabled = true;
        bool styleListShown = true;
        bool styleListEnabled = true;
        bool arrowsEnabled = true;
        bool valuesShown = true;
        int thicknessSlider = 0;
        QString thicknessText;
        int lineStyle = 0; // -1: no selection
        int startArrow = 0;
        int endArrow = 0;
    } line;

    struct Text {
        // The face and size lists, bold, italic and underline.
        bool enabled = true;
        bool valuesShown = true;
        // True: the face list shows its item 1 and nothing else of the text is shown.
        bool faceItemOne = false;
        QString face;
        QString sizeText;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    } text;

    struct Shape {
        bool enabled = true;
        bool kindShown = false;
        int kind = 10; // 0-6, 10 none
    } shape;

    // The lock rules: every value control off, or those a move lock keeps still.
    bool allLocked = false;
    bool rotationLocked = false;
    bool flipAndTransparencyLocked = false; // flip, mirror, the transparency entry and slider
};
