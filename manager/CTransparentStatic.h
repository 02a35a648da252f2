#pragma once
// A label drawn over a skinned background: nothing is cleared behind it, and its text is laid
// out from the control's static styles as DrawText would lay it out. A click sends the owner
// WM_COMMAND with the label's id (the class editor's File and Edit labels open their menus).

#include "platform/ui/CStatic.h"

#include <Qt>

// The static control styles the label reads.
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;
inline constexpr DWORD SS_PATHELLIPSIS = 0x8000;
inline constexpr DWORD SS_WORDELLIPSIS = 0xC000;
inline constexpr DWORD SS_ELLIPSISMASK = 0xC000;

// The DrawText flags the label uses.
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_NOPREFIX = 0x800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// The DrawText flags of a label with these styles.
UINT TransparentStaticDrawFlags(DWORD style);

// The same flags as Qt draws them: alignment and wrap flags, and where a text too long for its
// box is cut with an ellipsis.
struct QtTextLayout {
    int flags = 0;
    Qt::TextElideMode elide = Qt::ElideNone;
    bool operator==(const QtTextLayout&) const = default;
};
QtTextLayout QtTextLayoutOf(UINT drawFlags);

class CTransparentStatic : public CStatic {
public:
    std::vector<ShownText> ShownTexts() const override;

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    // What the label draws in its client rectangle: the text as laid out, elided where asked.
    ShownText Layout() const;
};
