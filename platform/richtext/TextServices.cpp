/*
 * Keeps a rich-text document without a window and draws or measures it for a host. One
 * QTextDocument holds the content until a successful stream-in puts another in its place. Drawing
 * and measuring both ask the host whether to wrap, set the text width and then build a new
 * TextLayout, in that order, because the layout uses the width the document has at that moment.
 * Drawing records the lines first and plays them back at once.
 */
#include "platform/richtext/TextServices.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/richtext/EditStream.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextLayout.h"
#include "platform/richtext/TextMetafile.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

using namespace richtext;

namespace {

class TextServices : public ITextServices {
public:
    explicit TextServices(ITextHost& host)
        : host_(host)
        , document_(std::make_unique<QTextDocument>())
    {
        SetUpDocument(*document_);
        ApplyHostFormats(*document_);
    }

    LRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Taken as a stream before the message is known, but followed only for the two stream
        // messages; a zero lParam answers 0 whatever the message.
        auto* stream = reinterpret_cast<EDITSTREAM*>(lParam);
        if (!stream)
            return 0;
        if (message == EM_STREAMOUT)
            return LRESULT(WriteEditStream(*stream, WriteRtf(*document_)));
        if (message != EM_STREAMIN || !(wParam & SF_RTF))
            return 0;
        // Read into a separate document, so a refused stream leaves document_ untouched.
        std::unique_ptr<QTextDocument> read = ReadRtfStream(*stream);
        if (!read)
            return 0;
        document_ = std::move(read);
        // Qt counts the closing paragraph break that even an empty document has: "abc" counts 4
        // and answers 3.
        return document_->characterCount() - 1;
    }

    HRESULT TxDraw(DWORD aspect, paint::Graphics& graphics, const RECT* bounds, LONG) override
    {
        if (aspect != DVASPECT_CONTENT || !bounds)
            return E_INVALIDARG;
        LayOut(float(bounds->right - bounds->left));
        // An empty frame will do, because the playback below does not scale and never reads it.
        MetafileRecorder recorder(RECT{});
        TextLayout(*document_)
            .Record(CHARRANGE{0, -1}, QPointF(bounds->left, bounds->top), float(bounds->bottom - bounds->top),
                recorder);
        const paint::RectF area(float(bounds->left), float(bounds->top), float(bounds->right - bounds->left),
            float(bounds->bottom - bounds->top));
        const paint::GraphicsState state = graphics.Save();
        graphics.IntersectClip(area);
        // Stays transparent when the host leaves it unset, so nothing is filled.
        TXTBACKSTYLE style = TXTBACK_TRANSPARENT;
        host_.TxGetBackStyle(&style);
        if (style == TXTBACK_OPAQUE) {
            paint::Color window;
            window.SetFromCOLORREF(host_.TxGetSysColor(COLOR_WINDOW));
            graphics.FillRectangle(paint::SolidBrush(window), area);
        }
        recorder.Close()->Play(graphics);
        graphics.Restore(state);
        return S_OK;
    }

    HRESULT TxGetNaturalSize(DWORD aspect, DWORD, const SIZE&, LONG* width, LONG* height) override
    {
        if (aspect != DVASPECT_CONTENT || !width || !height)
            return E_INVALIDARG;
        // *width is the offered width here and the result below, so it must be read before it is
        // overwritten. Sizes round up: 99.2 becomes 100.
        LayOut(float(*width));
        const QSizeF size = TextLayout(*document_).ContentSize();
        *width = LONG(std::ceil(size.width()));
        *height = LONG(std::ceil(size.height()));
        return S_OK;
    }

private:
    // The host's default formats stand for text that states none: an empty engine types in them.
    void ApplyHostFormats(QTextDocument& document)
    {
        const CHARFORMAT2* chars = nullptr;
        QTextCursor cursor(&document);
        if (host_.TxGetCharFormat(&chars) == S_OK && chars) {
            QTextCharFormat format = DefaultCharFormat();
            // Properties set by the host's record win over the defaults; those it does not set
            // keep the default.
            format.merge(CharFormatFromRecord(*chars));
            cursor.setBlockCharFormat(format);
        }
        const PARAFORMAT2* para = nullptr;
        if (host_.TxGetParaFormat(&para) == S_OK && para) {
            QTextBlockFormat format;
            ApplyParaRecord(*para, format);
            cursor.setBlockFormat(format);
        }
    }

    void LayOut(float width)
    {
        // Starts at 0, so a host that sets no bits gets unwrapped text. A text width of -1 tells
        // Qt not to break lines, and an offered width of 0 or less ends up there too.
        DWORD bits = 0;
        host_.TxGetPropertyBits(TXTBIT_WORDWRAP, &bits);
        document_->setTextWidth((bits & TXTBIT_WORDWRAP) && width > 0 ? width : -1);
    }

    ITextHost& host_;
    std::unique_ptr<QTextDocument> document_;
};

} // namespace

HRESULT CreateTextServices(ITextHost* host, std::unique_ptr<ITextServices>* services)
{
    if (!host || !services)
        return E_INVALIDARG;
    *services = std::make_unique<TextServices>(*host);
    return S_OK;
}
