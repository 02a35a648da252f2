#pragma once
// The windowless rich-text engine (text services): the content of a rich-edit control without
// a window, laid out and drawn by the same code as the control. A host answers the engine's
// questions about its environment (ITextHost); the engine streams RTF in, measures the text
// and draws it into a paint::Graphics.
//
// The host interface carries the answers a windowless host gives that need no window: device
// contexts, carets, cursors and input-method contexts have no counterpart here.

#include "platform/richtext/RichEditTypes.h"
#include "platform/ui/SystemColors.h"

#include <memory>

namespace paint {
class Graphics;
}

// Property bits of the host.
inline constexpr DWORD TXTBIT_RICHTEXT = 0x1;
inline constexpr DWORD TXTBIT_MULTILINE = 0x2;
inline constexpr DWORD TXTBIT_WORDWRAP = 0x400;

enum TXTBACKSTYLE { TXTBACK_TRANSPARENT = 0, TXTBACK_OPAQUE = 1 };

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TXTNS_FITTOCONTENT = 1;
inline constexpr LONG TXTVIEW_ACTIVE = 0;
inline constexpr LONG TXTVIEW_INACTIVE = -1;

class ITextHost {
public:
    virtual ~ITextHost() = default;

    virtual BOOL TxShowScrollBar(INT bar, BOOL show) = 0;
    virtual BOOL TxEnableScrollBar(INT flags, INT arrows) = 0;
    virtual BOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL redraw) = 0;
    virtual BOOL TxSetScrollPos(INT bar, INT position, BOOL redraw) = 0;
    virtual void TxInvalidateRect(const RECT* rect, BOOL mode) = 0;
    virtual void TxViewChange(BOOL update) = 0;
    virtual BOOL TxShowCaret(BOOL show) = 0;
    virtual BOOL TxSetCaretPos(INT x, INT y) = 0;
    virtual BOOL TxSetTimer(UINT id, UINT timeout) = 0;
    virtual void TxKillTimer(UINT id) = 0;
    virtual void TxSetCapture(BOOL capture) = 0;
    virtual void TxSetFocus() = 0;
    virtual BOOL TxScreenToClient(POINT* point) = 0;
    virtual BOOL TxClientToScreen(POINT* point) = 0;
    virtual HRESULT TxActivate(LONG* oldState) = 0;
    virtual HRESULT TxDeactivate(LONG newState) = 0;
    virtual HRESULT TxGetClientRect(RECT* rect) = 0;
    virtual HRESULT TxGetViewInset(RECT* inset) = 0;
    // The default formats of the text: what the engine starts from and what plain text takes.
    virtual HRESULT TxGetCharFormat(const CHARFORMAT2** format) = 0;
    virtual HRESULT TxGetParaFormat(const PARAFORMAT2** format) = 0;
    virtual COLORREF TxGetSysColor(int index) = 0;
    virtual HRESULT TxGetBackStyle(TXTBACKSTYLE* style) = 0;
    virtual HRESULT TxGetMaxLength(DWORD* length) = 0;
    virtual HRESULT TxGetScrollBars(DWORD* scrollBars) = 0;
    virtual HRESULT TxGetPasswordChar(WCHAR* character) = 0;
    virtual HRESULT TxGetAcceleratorPos(LONG* position) = 0;
    virtual HRESULT TxGetExtent(SIZE* extent) = 0;
    virtual HRESULT OnTxCharFormatChange(const CHARFORMAT2* format) = 0;
    virtual HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) = 0;
    // TXTBIT_ bits of mask; the engine wraps lines only with TXTBIT_WORDWRAP.
    virtual HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) = 0;
    virtual HRESULT TxNotify(DWORD notify, void* info) = 0;
    virtual HRESULT TxGetSelectionBarWidth(LONG* width) = 0;
};

class ITextServices {
public:
    virtual ~ITextServices() = default;

    // EM_STREAMIN (wParam SF_RTF, SF_UNICODE ignored; lParam an EDITSTREAM*) replaces the
    // content and answers the characters read, 0 when the stream was refused (content kept);
    // EM_STREAMOUT writes it. Other messages answer 0.
    virtual LRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Draws the content laid out in bounds (pixels of graphics) and clipped to them; an
    // opaque host's background is filled with its window colour first.
    virtual HRESULT TxDraw(DWORD aspect, paint::Graphics& graphics, const RECT* bounds, LONG viewId) = 0;
    // The size the text needs (pixels): laid out at *width (when the host wraps), *width
    // becomes the widest line and *height the text's height. extent is the space offered.
    virtual HRESULT TxGetNaturalSize(DWORD aspect, DWORD mode, const SIZE& extent, LONG* width, LONG* height)
        = 0;
};

// Creates an engine for host (which must outlive it). E_INVALIDARG without a host.
HRESULT CreateTextServices(ITextHost* host, std::unique_ptr<ITextServices>* services);
