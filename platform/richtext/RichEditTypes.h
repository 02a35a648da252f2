#pragma once
// The RichEdit records, flags and notification codes the suite speaks, with their Win32
// values and field meanings, so that code written against the rich-edit messages reads the
// same here. Lengths and positions are in UTF-16 units; heights, offsets and indents in twips
// (1/1440 inch; the screen has 96 pixels per inch, so twips / 15 = pixels).

#include "platform/base/WinError.h"
#include "platform/ui/WindowMessages.h"

#include <cstdint>

using WCHAR = char16_t;
using DWORD_PTR = uint64_t;

// Messages the windowless text services take through TxSendMessage.
inline constexpr UINT EM_STREAMIN = WM_USER + 73;
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;

// Notification codes: EN_CHANGE (WindowMessages.h) comes as WM_COMMAND (id, code), the others
// as WM_NOTIFY.
inline constexpr UINT EN_MSGFILTER = 0x0700;
inline constexpr UINT EN_REQUESTRESIZE = 0x0701;
inline constexpr UINT EN_LINK = 0x070B;

// Event mask bits: which notifications the control sends to its parent.
inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_KEYEVENTS = 0x00010000;
inline constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
inline constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
inline constexpr DWORD ENM_LINK = 0x04000000;

// Options and the ways SetOptions combines them.
inline constexpr WORD ECOOP_SET = 1;
inline constexpr WORD ECOOP_OR = 2;
inline constexpr WORD ECOOP_AND = 3;
inline constexpr WORD ECOOP_XOR = 4;
inline constexpr DWORD ECO_NOHIDESEL = 0x00000100;

// Stream formats.
inline constexpr int SF_TEXT = 0x0001;
inline constexpr int SF_RTF = 0x0002;
inline constexpr int SF_UNICODE = 0x0010;

// Character format masks (which fields a record carries or a read agrees on).
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS
    = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
// The extra masks of CHARFORMAT2 (weight, back colour and the others are carried, not used).
inline constexpr DWORD CFM_WEIGHT = 0x00400000;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;

// Character effects.
inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_PROTECTED = 0x00000010;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD CFE_AUTOBACKCOLOR = 0x04000000;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// Paragraph format masks.
inline constexpr DWORD PFM_STARTINDENT = 0x00000001;
inline constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
inline constexpr DWORD PFM_OFFSET = 0x00000004;
inline constexpr DWORD PFM_ALIGNMENT = 0x00000008;
inline constexpr DWORD PFM_TABSTOPS = 0x00000010;
inline constexpr DWORD PFM_NUMBERING = 0x00000020;
inline constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
inline constexpr DWORD PFM_ALL = 0x8000003F;

// Numbering and alignment.
inline constexpr WORD PFN_BULLET = 1;
inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;

inline constexpr int MAX_TAB_STOPS = 32;
inline constexpr int LF_FACESIZE = 32;

// The 92-byte character format. On a read, dwMask tells which values the whole selection
// agrees on; on a write, which values to apply.
struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0; // twips
    LONG yOffset = 0; // twips, positive raises the text
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    WCHAR szFaceName[LF_FACESIZE] = {}; // terminated
};

// The 116-byte extended character format; a record passes as a CHARFORMAT whose cbSize says
// which it is.
struct CHARFORMAT2 : CHARFORMAT {
    CHARFORMAT2() { cbSize = sizeof(CHARFORMAT2); }
    WORD wWeight = 0;
    int16_t sSpacing = 0;
    COLORREF crBackColor = 0;
    uint32_t lcid = 0;
    DWORD dwReserved = 0;
    int16_t sStyle = 0;
    WORD wKerning = 0;
    BYTE bUnderlineType = 0;
    BYTE bAnimation = 0;
    BYTE bRevAuthor = 0;
    BYTE bReserved1 = 0;
};

// The 156-byte paragraph format. dxStartIndent is the first line's indent, dxOffset the
// indent of the following lines relative to it (RTF \li = start + offset, \fi = -offset).
struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wReserved = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = 0;
    int16_t cTabCount = 0;
    LONG rgxTabs[MAX_TAB_STOPS] = {};
};

// The 188-byte extended paragraph format; its extra fields are carried, not used.
struct PARAFORMAT2 : PARAFORMAT {
    PARAFORMAT2() { cbSize = sizeof(PARAFORMAT2); }
    LONG dySpaceBefore = 0;
    LONG dySpaceAfter = 0;
    LONG dyLineSpacing = 0;
    int16_t sStyle = 0;
    BYTE bLineSpacingRule = 0;
    BYTE bOutlineLevel = 0;
    WORD wShadingWeight = 0;
    WORD wShadingStyle = 0;
    WORD wNumberingStart = 0;
    WORD wNumberingStyle = 0;
    WORD wNumberingTab = 0;
    WORD wBorderSpace = 0;
    WORD wBorderWidth = 0;
    WORD wBorders = 0;
};

static_assert(sizeof(CHARFORMAT) == 92 && sizeof(CHARFORMAT2) == 116);
static_assert(sizeof(PARAFORMAT) == 156 && sizeof(PARAFORMAT2) == 188);

// A character range [cpMin, cpMax); cpMax -1 means the end of the text.
struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

// dwError of a stream-in that the control refused (the callback's own errors pass unchanged).
inline constexpr DWORD kStreamErrorUnreadable = 13; // not readable RTF (ERROR_INVALID_DATA)
inline constexpr DWORD kStreamErrorTooLarge = 8; // beyond the layer's bound (ERROR_NOT_ENOUGH_MEMORY)

// Stream callback: stream-in fills buffer with up to cb bytes and sets *transferred (0 ends the
// stream); stream-out receives cb bytes and sets *transferred to what it took. A non-zero
// result stops the stream and lands in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred);

struct EDITSTREAM {
    DWORD_PTR dwCookie = 0;
    DWORD dwError = 0;
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

// EN_REQUESTRESIZE: the rectangle the content needs (the control's width, the text's height).
struct REQRESIZE {
    NMHDR nmhdr;
    RECT rc;
};

// EN_MSGFILTER: a keyboard (or mouse) message the control is about to handle; a non-zero
// answer makes the control ignore it.
struct MSGFILTER {
    NMHDR nmhdr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// EN_LINK: a mouse message over link text, with the link's range.
struct ENLINK {
    NMHDR nmhdr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CHARRANGE chrg;
};

class MetafileRecorder;

// EM_FORMATRANGE: lay the range out in rc (twips, on the page rcPage) and, when rendering,
// record the drawing into hdc. hdcTarget is the device measured for; the layer lays out for
// the 96-dpi screen whatever it is.
struct FORMATRANGE {
    MetafileRecorder* hdc = nullptr;
    MetafileRecorder* hdcTarget = nullptr;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
};
