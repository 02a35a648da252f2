#pragma once
// The interface of the windowless RTF renderer (CFormattedTextDraw). Results are HRESULT
// values: 0 done, 1 nothing to work with.

#include "platform/richtext/RichEditTypes.h"

#include <QString>

namespace paint {
class Graphics;
}

class IFormattedTextDraw {
public:
    virtual ~IFormattedTextDraw() = default;
    // The height the text needs at a width (pixels).
    virtual HRESULT get_NaturalHeight(LONG width, LONG* height) = 0;
    // The width the text needs at a height (pixels).
    virtual HRESULT get_NaturalWidth(LONG height, LONG* width) = 0;
    // Creates the text engine.
    virtual HRESULT Create() = 0;
    // Draws the text into the context within the rectangle.
    virtual HRESULT Draw(paint::Graphics* dc, RECT* rect) = 0;
    // A copy of the text last given to put_RTFText (a null string before any).
    virtual HRESULT get_RTFText(QString* text) = 0;
    // Keeps the text and streams it into the engine as RTF.
    virtual HRESULT put_RTFText(QString text) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
