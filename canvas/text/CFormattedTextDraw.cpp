/*
 * Hosts a windowless text engine so that RTF can be measured and painted into a drawing context.
 * The constructor fills default character and paragraph records, Create builds the engine with
 * this object as its host, and put_RTFText feeds it through a callback that walks a byte buffer
 * kept in the object. Measuring and drawing need the engine and return S_FALSE without it. The
 * engine reads its settings through the TxGet methods, two of which hand out pointers to records
 * that the OnTx change handlers overwrite in place.
 */
#include "canvas/text/CFormattedTextDraw.h"

#include "platform/base/TextCodec.h"
#include "platform/paint/Font.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/TextMetafile.h"
#include "platform/ui/SystemColors.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QUuid>
#include <algorithm>
#include <cstring>

namespace {

// Fills the side a query leaves open: the height for a width of 200 is measured by fitting the
// text into 200 by 10000.
constexpr LONG kNaturalExtent = 10000;

// The text's size when fitted into extent; a side the engine does not fit keeps the extent's.
SIZE naturalSizeOf(ITextServices& services, SIZE extent)
{
    SIZE natural = extent;
    services.TxGetNaturalSize(DVASPECT_CONTENT, TXTNS_FITTOCONTENT, extent, &natural.cx, &natural.cy);
    return natural;
}

} // namespace

CFormattedTextDraw::CFormattedTextDraw()
    : pixelsPerInchX_(GetScreenDeviceCaps(LOGPIXELSX))
    , pixelsPerInchY_(GetScreenDeviceCaps(LOGPIXELSY))
    , charFormat_(std::make_unique<CHARFORMAT2>())
{
    // Writes through charFormat_ and reads pixelsPerInchY_, so both must be set in the initializer
    // list. The records have to be ready before Create, as the engine may then ask for them.
    InitDefaultCharFormat();
    InitDefaultParaFormat();
}

// Members are destroyed in reverse order of declaration, so the engine goes before the format
// records whose addresses it was given.
CFormattedTextDraw::~CFormattedTextDraw() = default;

HRESULT CFormattedTextDraw::QueryInterface(const QUuid&, void** object)
{
    if (object)
        *object = nullptr;
    // S_FALSE passes a SUCCEEDED test, so a caller has to look at the cleared pointer instead.
    return S_FALSE;
}

HRESULT CFormattedTextDraw::Create()
{
    return CreateTextServicesObject();
}

HRESULT CFormattedTextDraw::CreateTextServicesObject()
{
    return CreateTextServices(this, &services_);
}

HRESULT CFormattedTextDraw::put_RTFText(QString text)
{
    // The text is kept even without an engine, but Create does not stream it later; it must be put
    // again afterwards.
    rtfText_ = text;
    if (!services_)
        return S_FALSE;
    // The whole converted text is streamed: a buffer of one byte per UTF-16 unit would cut
    // text whose code page needs two.
    const std::string bytes = wideToMultiByte(text.toStdU16String());
    streamBuffer_.assign(bytes.begin(), bytes.end());
    streamBuffer_.push_back('\0');
    // Leaves out the closing zero, so the callback does not stream it.
    streamLength_ = LONG(bytes.size());
    // Without this reset a second text would start at the end of the first one's position.
    streamPosition_ = 0;
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(this);
    es.pfnCallback = StreamInCallback;
    services_->TxSendMessage(EM_STREAMIN, SF_RTF | SF_UNICODE, LPARAM(&es));
    return S_OK;
}

DWORD CFormattedTextDraw::StreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    auto* self = reinterpret_cast<CFormattedTextDraw*>(cookie);
    // With 10000 bytes and a buffer of 4096, successive calls deliver 4096, 4096 and 1808 bytes; a
    // further call delivers 0, which ends the stream.
    const LONG count
        = std::clamp<LONG>(self->streamLength_ - self->streamPosition_, 0, std::max<LONG>(cb, 0));
    std::memcpy(buffer, self->streamBuffer_.data() + self->streamPosition_, size_t(count));
    self->streamPosition_ += count;
    *transferred = count;
    return 0;
}

HRESULT CFormattedTextDraw::get_RTFText(QString* text)
{
    *text = rtfText_;
    return S_OK;
}

HRESULT CFormattedTextDraw::Draw(paint::Graphics* dc, RECT* rect)
{
    // Without an engine there is nothing to draw with.
    if (!services_ || !dc || !rect)
        return S_FALSE;
    services_->TxDraw(DVASPECT_CONTENT, *dc, rect, TXTVIEW_INACTIVE);
    return S_OK;
}

HRESULT CFormattedTextDraw::get_NaturalHeight(LONG width, LONG* height)
{
    if (!services_)
        return S_FALSE;
    *height = naturalSizeOf(*services_, SIZE{width, kNaturalExtent}).cy;
    return S_OK;
}

HRESULT CFormattedTextDraw::get_NaturalWidth(LONG height, LONG* width)
{
    if (!services_)
        return S_FALSE;
    *width = naturalSizeOf(*services_, SIZE{kNaturalExtent, height}).cx;
    return S_OK;
}

HRESULT CFormattedTextDraw::InitDefaultCharFormat()
{
    return CharFormatFromHFONT(charFormat_.get(), nullptr);
}

HRESULT CFormattedTextDraw::CharFormatFromHFONT(CHARFORMAT2* format, const paint::Font* font)
{
    // The stock system font, as a font of its pixel size.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const float systemPixels = float(QFontInfo(system).pixelSize());
    const paint::Font fallback(system.family(), systemPixels, paint::FontStyleRegular, paint::UnitPixel);
    const paint::Font& used = font ? *font : fallback;
    const float pixels = used.PixelSize(float(pixelsPerInchY_));
    // Checked before the record is touched, so a failure leaves the caller's format as it was.
    if (used.GetFamily().isEmpty() || pixels <= 0)
        return E_FAIL;
    const LONG lfHeight = -LONG(pixels);

    *format = CHARFORMAT2();
    format->cbSize = sizeof(CHARFORMAT2);
    // Converts pixels to twips, 1440 to the inch: 16 pixels at 96 dpi give 240 twips, which is 12
    // points.
    format->yHeight = (-lfHeight * 1440) / GetScreenDeviceCaps(LOGPIXELSY);
    format->yOffset = 0;
    format->crTextColor = 0;
    const int style = used.GetStyle();
    format->dwEffects = CFE_AUTOBACKCOLOR;
    if (style & paint::FontStyleBold)
        format->dwEffects |= CFE_BOLD;
    if (style & paint::FontStyleItalic)
        format->dwEffects |= CFE_ITALIC;
    if (style & paint::FontStyleUnderline)
        format->dwEffects |= CFE_UNDERLINE;
    if (style & paint::FontStyleStrikeout)
        format->dwEffects |= CFE_STRIKEOUT;
    format->dwMask = 0xFC08003F;
    format->bCharSet = 0;
    format->bPitchAndFamily = 0;
    richtext::SetFaceName(*format, used.GetFamily());
    return S_OK;
}

HRESULT CFormattedTextDraw::InitDefaultParaFormat()
{
    paraFormat_ = PARAFORMAT2();
    paraFormat_.cbSize = sizeof(PARAFORMAT2);
    paraFormat_.dwMask = 0x8001003F;
    paraFormat_.wAlignment = PFA_LEFT;
    paraFormat_.cTabCount = 1;
    paraFormat_.rgxTabs[0] = 720;
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetClientRect(RECT* rect)
{
    *rect = clientRect_;
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetViewInset(RECT* inset)
{
    *inset = viewInset_;
    return S_OK;
}

// Hands out the object's own record, not a copy; OnTxCharFormatChange later writes into the same
// storage.
HRESULT CFormattedTextDraw::TxGetCharFormat(const CHARFORMAT2** format)
{
    *format = charFormat_.get();
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetParaFormat(const PARAFORMAT2** format)
{
    *format = &paraFormat_;
    return S_OK;
}

COLORREF CFormattedTextDraw::TxGetSysColor(int index)
{
    return GetSysColor(index);
}

HRESULT CFormattedTextDraw::TxGetBackStyle(TXTBACKSTYLE* style)
{
    *style = TXTBACK_TRANSPARENT;
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetMaxLength(DWORD* length)
{
    *length = maxLength_;
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetScrollBars(DWORD* scrollBars)
{
    *scrollBars = scrollBars_;
    return S_OK;
}

HRESULT CFormattedTextDraw::TxGetAcceleratorPos(LONG* position)
{
    *position = -1;
    return S_OK;
}

HRESULT CFormattedTextDraw::OnTxCharFormatChange(const CHARFORMAT2* format)
{
    // As many bytes as the record says it has, no more than ours holds.
    const size_t size = std::min<size_t>(format->cbSize, sizeof(CHARFORMAT2));
    // A shorter record replaces just the leading fields; the ones behind it keep their values,
    // while cbSize takes the sender's.
    std::memcpy(static_cast<void*>(charFormat_.get()), format, size);
    return S_OK;
}

HRESULT CFormattedTextDraw::OnTxParaFormatChange(const PARAFORMAT2* format)
{
    const size_t size = std::min<size_t>(format->cbSize, sizeof(PARAFORMAT2));
    std::memcpy(static_cast<void*>(&paraFormat_), format, size);
    return S_OK;
}

// The mask is ignored, so the answer can hold bits that were not asked about.
HRESULT CFormattedTextDraw::TxGetPropertyBits(DWORD, DWORD* bits)
{
    *bits = propertyBits_;
    return S_OK;
}

// The unit is a hundredth of a millimetre, so the bar is 1 mm wide.
HRESULT CFormattedTextDraw::TxGetSelectionBarWidth(LONG* width)
{
    *width = 100;
    return S_OK;
}
