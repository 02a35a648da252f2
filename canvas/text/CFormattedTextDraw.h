#pragma once
// Renders RTF without a window: a host of the text services that answers the engine's
// questions with fixed values, streams RTF into it, asks it for the natural size of the text
// and draws it. The owner creates it with new and deletes it; it is not reference-counted.

#include "canvas/text/IFormattedTextDraw.h"
#include "platform/richtext/TextServices.h"

#include <memory>
#include <vector>

class QUuid;

namespace paint {
class Font;
}

class CFormattedTextDraw : public ITextHost, public IFormattedTextDraw {
public:
    CFormattedTextDraw();
    ~CFormattedTextDraw() override;

    // IFormattedTextDraw
    HRESULT get_NaturalHeight(LONG width, LONG* height) override;
    HRESULT get_NaturalWidth(LONG height, LONG* width) override;
    HRESULT Create() override;
    HRESULT Draw(paint::Graphics* dc, RECT* rect) override;
    HRESULT get_RTFText(QString* text) override;
    HRESULT put_RTFText(QString text) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    // Answers no interface: the object is not a COM object.
    HRESULT QueryInterface(const QUuid& iid, void** object);

    HRESULT CreateTextServicesObject();
    HRESULT InitDefaultCharFormat();
    HRESULT InitDefaultParaFormat();
    // The format of a font (null: the system font); E_FAIL when it is no usable font.
    HRESULT CharFormatFromHFONT(CHARFORMAT2* format, const paint::Font* font);

    // ITextHost
    BOOL TxShowScrollBar(INT, BOOL) override { return FALSE; }
    BOOL TxEnableScrollBar(INT, INT) override { return FALSE; }
    BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return FALSE; }
    BOOL TxSetScrollPos(INT, INT, BOOL) override { return FALSE; }
    void TxInvalidateRect(const RECT*, BOOL) override { }
    void TxViewChange(BOOL) override { }
    BOOL TxShowCaret(BOOL) override { return FALSE; }
    BOOL TxSetCaretPos(INT, INT) override { return FALSE; }
    BOOL TxSetTimer(UINT, UINT) override { return FALSE; }
    void TxKillTimer(UINT) override { }
    void TxSetCapture(BOOL) override { }
    void TxSetFocus() override { }
    BOOL TxScreenToClient(POINT*) override { return FALSE; }
    BOOL TxClientToScreen(POINT*) override { return FALSE; }
    HRESULT TxActivate(LONG*) override { return S_OK; }
    HRESULT TxDeactivate(LONG) override { return S_OK; }
    HRESULT TxGetClientRect(RECT* rect) override;
    HRESULT TxGetViewInset(RECT* inset) override;
    HRESULT TxGetCharFormat(const CHARFORMAT2** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT2** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* scrollBars) override;
    HRESULT TxGetPasswordChar(WCHAR*) override { return S_FALSE; }
    HRESULT TxGetAcceleratorPos(LONG* position) override;
    HRESULT TxGetExtent(SIZE*) override { return E_NOTIMPL; }
    HRESULT OnTxCharFormatChange(const CHARFORMAT2* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD, void*) override { return S_OK; }
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

private:
    // The stream-in callback: the next bytes of the stream record.
    static DWORD StreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred);

    RECT clientRect_;
    RECT viewInset_;
    int pixelsPerInchX_ = 0;
    int pixelsPerInchY_ = 0;
    std::unique_ptr<CHARFORMAT2> charFormat_;
    PARAFORMAT2 paraFormat_;
    DWORD scrollBars_ = 0;
    DWORD propertyBits_ = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP;
    DWORD maxLength_ = 0xFFFFFFFF;
    std::vector<char> streamBuffer_; // the 8-bit copy of the RTF being streamed in
    LONG streamLength_ = 0;
    LONG streamPosition_ = 0;
    std::unique_ptr<ITextServices> services_;
    QString rtfText_; // null until put_RTFText
};
