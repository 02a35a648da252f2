#pragma once
// Which picture and caption brush a picture button shows, from its state and hover style.

#include "platform/base/WinTypes.h"

class HoverButtonLook {
public:
    enum class Picture { Normal, Hover, Selected };
    enum class Brush { Normal, Hover, Selected };

    struct State {
        BYTE hoverStyle = 2;
        bool disabled = false;
        bool pressed = false;
        bool checkMode = false;
        bool checked = false;
        bool hover = false;
        // The older form: a disabled button has no grey veil.
        bool olderForm = false;
    };

    static HoverButtonLook Of(const State& state);

    Picture picture = Picture::Normal;
    Brush brush = Brush::Normal;
    // A half-transparent light grey over the whole button.
    bool greyVeil = false;
};
