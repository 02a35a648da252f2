/*
 * Wraps a rich edit control in simple calls for character style, font, colour, alignment, bullets
 * and RTF text. Setters fill a format structure and hand it to the control, whose mask decides
 * which fields take effect, so the rest of the selection's formatting stays as it was. RTF goes in
 * and out through static callbacks that the control calls repeatedly with a buffer, their state
 * travelling in the cookie.
 */
#include "canvas/text/CAutoRichEditCtrl.h"

#include "platform/base/TextCodec.h"
#include "platform/richtext/RichTextFormats.h"

#include <QFontDatabase>
#include <QIODevice>
#include <algorithm>

namespace {

constexpr int TRUETYPE_FONTTYPE = 4;

// The RTF text being streamed in and how much of it has been handed over.
struct RtfReading {
    // A reference, so the string has to outlive the streaming; SetRTF's by-value parameter does.
    const QString& text;
    qsizetype next = 0;
};

} // namespace

CAutoRichEditCtrl::CAutoRichEditCtrl() = default;

CAutoRichEditCtrl::~CAutoRichEditCtrl() = default;

CHARFORMAT CAutoRichEditCtrl::GetCharFormat(DWORD mask)
{
    CHARFORMAT cf;
    cf.dwMask = mask;
    GetSelectionCharFormat(cf);
    return cf;
}

bool CAutoRichEditCtrl::SelectionIsBold()
{
    return GetCharFormat().dwEffects & CFE_BOLD;
}

bool CAutoRichEditCtrl::SelectionIsItalic()
{
    return GetCharFormat().dwEffects & CFE_ITALIC;
}

bool CAutoRichEditCtrl::SelectionIsUnderlined()
{
    return GetCharFormat().dwEffects & CFE_UNDERLINE;
}

void CAutoRichEditCtrl::SetSelectionBold()
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SetCharStyle(CFM_BOLD, CFE_BOLD, start, end);
}

void CAutoRichEditCtrl::SetSelectionItalic()
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SetCharStyle(CFM_ITALIC, CFE_ITALIC, start, end);
}

void CAutoRichEditCtrl::SetSelectionUnderlined()
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    SetCharStyle(CFM_UNDERLINE, CFE_UNDERLINE, start, end);
}

void CAutoRichEditCtrl::SetCharStyle(DWORD mask, DWORD effect, int, int)
{
    CHARFORMAT cf;
    GetSelectionCharFormat(cf);
    // A selection that agrees on the style flips it; a mixed one takes it.
    if (cf.dwMask & mask)
        cf.dwEffects ^= effect;
    else
        cf.dwEffects |= effect;
    // Narrowed to the one style: with the mask as read, the font, size and colour would be written
    // back over the selection too.
    cf.dwMask = mask;
    SetSelectionCharFormat(cf);
}

int CAutoRichEditCtrl::GetSelectionFontSize()
{
    // Heights are in twentieths of a point: 240 reads as 12, and 210, which is 10.5 points, is cut
    // to 10.
    return GetCharFormat().yHeight / 20;
}

void CAutoRichEditCtrl::SetFontSize(int points)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = points * 20;
    SetSelectionCharFormat(cf);
}

QString CAutoRichEditCtrl::GetSelectionFontName()
{
    return richtext::FaceNameOf(GetCharFormat());
}

void CAutoRichEditCtrl::SetFontName(const QString& name)
{
    CHARFORMAT cf = GetCharFormat();
    richtext::SetFaceName(cf, name);
    // The other fields were only read to start from; just the face name is applied.
    cf.dwMask = CFM_FACE;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::SelectColor(COLORREF color)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_COLOR;
    cf.dwEffects = 0; // not the automatic colour
    cf.crTextColor = color;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::GetSystemFonts(QStringList& fonts)
{
    // Names are appended to what the list already holds. Scalable families are passed as TrueType,
    // and CBEnumFonts drops the others.
    for (const QString& family : QFontDatabase::families())
        CBEnumFonts(family, QFontDatabase::isScalable(family) ? TRUETYPE_FONTTYPE : 0, &fonts);
}

int CAutoRichEditCtrl::CBEnumFonts(const QString& faceName, int fontType, QStringList* fonts)
{
    if (fontType == TRUETYPE_FONTTYPE)
        fonts->append(faceName);
    // Nonzero means "go on" in the Windows font enumeration convention.
    return 1;
}

PARAFORMAT CAutoRichEditCtrl::GetParagraphFormat()
{
    PARAFORMAT pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_NUMBERING;
    GetParaFormat(pf);
    return pf;
}

bool CAutoRichEditCtrl::ParagraphIsLeft()
{
    return GetParagraphFormat().wAlignment == PFA_LEFT;
}

bool CAutoRichEditCtrl::ParagraphIsCentered()
{
    return GetParagraphFormat().wAlignment == PFA_CENTER;
}

bool CAutoRichEditCtrl::ParagraphIsRight()
{
    return GetParagraphFormat().wAlignment == PFA_RIGHT;
}

static void setAlignment(CAutoRichEditCtrl& control, WORD alignment)
{
    PARAFORMAT pf;
    // With only alignment in the mask, bullets and indents are left alone.
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = alignment;
    control.SetParaFormat(pf);
}

void CAutoRichEditCtrl::SetParagraphLeft()
{
    setAlignment(*this, PFA_LEFT);
}

void CAutoRichEditCtrl::SetParagraphCenter()
{
    setAlignment(*this, PFA_CENTER);
}

void CAutoRichEditCtrl::SetParagraphRight()
{
    setAlignment(*this, PFA_RIGHT);
}

bool CAutoRichEditCtrl::ParagraphIsBulleted()
{
    return GetParagraphFormat().wNumbering == PFN_BULLET;
}

void CAutoRichEditCtrl::SetParagraphBulleted()
{
    PARAFORMAT pf = GetParagraphFormat();
    // Works as a switch. Paragraphs that all have bullets lose them along with their indents; a
    // selection that disagrees lacks the numbering bit and gets bullets throughout.
    if ((pf.dwMask & PFM_NUMBERING) && pf.wNumbering == PFN_BULLET) {
        pf.wNumbering = 0;
        pf.dxOffset = 0;
        pf.dxStartIndent = 0;
        pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
    } else {
        pf.wNumbering = PFN_BULLET;
        pf.dwMask = PFM_NUMBERING;
        // An offset that is already there is kept, and then only the numbering is sent. With none,
        // 4 is set so that the text stands off from its bullet.
        if (pf.dxOffset == 0) {
            pf.dxOffset = 4;
            pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
        }
    }
    SetParaFormat(pf);
}

void CAutoRichEditCtrl::SetRTF(QString rtf)
{
    RtfReading reading{rtf};
    EDITSTREAM es;
    // The cookie points at a local, which works because the callbacks run before StreamIn returns.
    es.dwCookie = DWORD_PTR(&reading);
    es.pfnCallback = CBStreamIn;
    StreamIn(SF_RTF, es);
}

QString CAutoRichEditCtrl::GetRTF()
{
    QString rtf;
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&rtf);
    es.pfnCallback = CBStreamOut;
    StreamOut(SF_RTF, es);
    return rtf;
}

DWORD CAutoRichEditCtrl::CBStreamIn(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    auto* reading = reinterpret_cast<RtfReading*>(cookie);
    // Hands over the smaller of the buffer and the rest: 10000 characters with a 4096-byte buffer
    // go as 4096, 4096 and 1808, and then 0, which ends the stream.
    const LONG count = LONG(std::min<qsizetype>(cb, reading->text.size() - reading->next));
    // RTF is 7-bit text: each character goes over as its low byte.
    for (LONG i = 0; i < count; ++i)
        buffer[i] = BYTE(reading->text.at(reading->next + i).unicode() & 0xFF);
    reading->next += count;
    *transferred = count;
    return 0;
}

DWORD CAutoRichEditCtrl::CBStreamOut(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    // Each block is decoded and appended by itself, which relies on RTF being 7-bit: no character
    // is split between two blocks.
    auto* text = reinterpret_cast<QString*>(cookie);
    *text += QString::fromStdU16String(
        multiByteToWide(std::string_view(reinterpret_cast<const char*>(buffer), size_t(cb))));
    *transferred = cb;
    return 0;
}

DWORD CAutoRichEditCtrl::MyStreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    // The cookie must have been made from a QIODevice pointer, since this cast does not adjust the
    // address of a derived class.
    auto* file = reinterpret_cast<QIODevice*>(cookie);
    // A failed read returns -1, which is raised to 0 and so ends the stream just as the end of the
    // file does.
    const qint64 read = file->read(reinterpret_cast<char*>(buffer), cb);
    *transferred = LONG(std::max<qint64>(read, 0));
    return 0;
}
