/*
 * Exercises a rich-edit control through its public calls and through simulated keys and mouse
 * clicks, inside a small parent dialog that logs the notices it receives. The fixture creates a
 * new dialog for each test, so content and logs start empty. Text goes in as window text, as a
 * replacement or as an RTF stream, and is checked as text, format records, RTF, positions or
 * metafile records. Tests about notices set the event mask first, and those that depend on a
 * visible window show the dialog and wait for its exposure. Font sizes and indents are in twips,
 * 20 to a point, so 240 is 12 points.
 */
#include "platform/paint/PaintEnums.h"
#include "platform/richtext/CRichEditCtrl.h"
#include "platform/richtext/TextMetafile.h"
#include "platform/ui/CDialog.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

constexpr UINT kEditId = 7256;

DialogTemplate hostTemplate()
{
    DialogTemplate t;
    t.rect = RECT{100, 100, 500, 400};
    t.style = WS_POPUP;
    // The width of 200 is relied on by the resize test, which expects it back in the requested
    // rectangle.
    t.controls = {{kEditId, ControlKind::RichEdit, RECT{0, 0, 200, 100}, "", "", ""}};
    return t;
}

// The parent window: records what the control tells it, answers filters as told.
class Host : public CDialog {
public:
    Host()
        : CDialog(hostTemplate())
    {
        AddCommandHandler(kEditId, EN_CHANGE, [this] { ++changes; });
        // The notice structures begin with their NMHDR, so the header pointer can be cast to the
        // full structure here and in the handlers below.
        AddNotifyHandler(EN_REQUESTRESIZE, kEditId, [this](NMHDR* header, LRESULT*) {
            requests.push_back(reinterpret_cast<REQRESIZE*>(header)->rc);
        });
        // Logs the message before deciding on it, so swallowed keys show up in filtered too. A
        // nonzero result tells the control to drop the message; this happens only for a WM_CHAR
        // that carries swallowChar.
        AddNotifyHandler(EN_MSGFILTER, kEditId, [this](NMHDR* header, LRESULT* result) {
            const auto* filter = reinterpret_cast<MSGFILTER*>(header);
            filtered.push_back({filter->msg, filter->wParam});
            *result = filter->msg == WM_CHAR && filter->wParam == swallowChar;
        });
        AddNotifyHandler(EN_LINK, kEditId, [this](NMHDR* header, LRESULT*) {
            const auto* link = reinterpret_cast<ENLINK*>(header);
            links.push_back({link->msg, link->chrg});
        });
    }

    CRichEditCtrl edit;
    int changes = 0;
    std::vector<RECT> requests;
    std::vector<std::pair<UINT, WPARAM>> filtered;
    WPARAM swallowChar = 0;
    std::vector<std::pair<UINT, CHARRANGE>> links;

protected:
    void DoDataExchange() override { DDX_Control(kEditId, edit); }
};

class RichEditTest : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can take the dialog
    // and its control as created.
    void SetUp() override { ASSERT_TRUE(host.Create()); }

    // The Qt editor inside the control's widget. Simulated keys go to it, and mouse clicks to its
    // viewport, because that is where a QTextEdit receives them.
    QTextEdit* editor() const { return host.edit.GetWidget()->findChild<QTextEdit*>(); }

    // Formats the selection, or what is typed next when the selection is empty. Bold and italic
    // are in the mask whatever effects holds, so leaving effects at 0 switches both off rather
    // than keeping them.
    void SetFace(const wchar_t* face, LONG twips, DWORD effects = 0)
    {
        CHARFORMAT cf;
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC;
        cf.dwEffects = effects;
        cf.yHeight = twips;
        for (int i = 0; face[i]; ++i)
            cf.szFaceName[i] = WCHAR(face[i]);
        host.edit.SetSelectionCharFormat(cf);
    }

    Host host;
};

// Feeds a QByteArray to a stream-in and removes from its front what it hands over, so the next
// call continues there. Ten bytes asked for in fours go out as 4, 4, 2 and then 0, and the 0 marks
// the end. The return value 0 means no error.
DWORD streamString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    auto* text = reinterpret_cast<QByteArray*>(cookie);
    const LONG count = LONG(std::min<qsizetype>(cb, text->size()));
    std::copy_n(text->constData(), count, buffer);
    text->remove(0, count);
    *transferred = count;
    return 0;
}

// The counterpart for streaming out: it appends each chunk to the QByteArray behind the cookie and
// reports all of it as taken.
DWORD collect(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    reinterpret_cast<QByteArray*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
    *transferred = cb;
    return 0;
}

// Takes rtf by value because the callback eats the array it reads from; the caller's copy stays
// whole and can be compared afterwards. The cookie points at this local copy, which lives until
// StreamIn has returned.
long streamIn(CRichEditCtrl& edit, QByteArray rtf, DWORD* error = nullptr)
{
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&rtf);
    es.pfnCallback = streamString;
    const long read = edit.StreamIn(SF_RTF, es);
    if (error)
        *error = es.dwError;
    return read;
}

QByteArray streamOut(CRichEditCtrl& edit)
{
    QByteArray rtf;
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&rtf);
    es.pfnCallback = collect;
    edit.StreamOut(SF_RTF, es);
    return rtf;
}

} // namespace

TEST_F(RichEditTest, TextAndSelectionCountParagraphBreaksOnce)
{
    // Both kinds of line end become one "\r", so the length is 2 + 1 + 2 + 1 + 2 = 8.
    host.edit.SetWindowText(QStringLiteral("ab\r\ncd\nef"));
    EXPECT_EQ(host.edit.GetWindowText(), "ab\rcd\ref");
    EXPECT_EQ(host.edit.GetTextLength(), 8);

    host.edit.SetSel(1, 4);
    EXPECT_EQ(host.edit.GetSelText(), "b\rc");
    // The selection 1 to 4 includes a paragraph break, so replacing it also joins two paragraphs:
    // 8 - 3 + 2 leaves 7 characters.
    host.edit.ReplaceSel(QStringLiteral("XY"));
    EXPECT_EQ(host.edit.GetWindowText(), "aXYd\ref");
    long start = -1;
    long end = -1;
    host.edit.GetSel(start, end);
    EXPECT_EQ(start, 3); // the caret after the new text
    EXPECT_EQ(end, 3);

    // An end of -1 stands for the end of the text and is read back as the real position.
    host.edit.SetSel(0, -1);
    host.edit.GetSel(start, end);
    EXPECT_EQ(end, host.edit.GetTextLength());
    host.edit.SetSel(5, 100); // beyond the end is the end
    host.edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
}

TEST_F(RichEditTest, ReplacedTextTakesTheFormatOfTheSelectionsStart)
{
    host.edit.SetWindowText(QStringLiteral("ab"));
    // Only the "a" becomes bold Courier of 20 points. The replaced selection then covers both
    // formats, and the new text has to follow its first character.
    host.edit.SetSel(0, 1);
    SetFace(L"Courier", 400, CFE_BOLD);
    host.edit.SetSel(0, 2);
    host.edit.ReplaceSel(QStringLiteral("xyz"));
    host.edit.SetSel(0, 3);
    CHARFORMAT cf;
    // The mask holds CFM_BOLD only when the selection agrees on it, so this also shows that all
    // three new characters have the same weight.
    EXPECT_TRUE(host.edit.GetSelectionCharFormat(cf) & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.yHeight, 400);
}

TEST_F(RichEditTest, ReadMaskNamesWhatTheWholeSelectionAgreesOn)
{
    host.edit.SetWindowText(QStringLiteral("bold plain"));
    host.edit.SetSel(0, 4);
    SetFace(L"DejaVu Sans", 240, CFE_BOLD);
    host.edit.SetSel(4, 10);
    SetFace(L"DejaVu Sans", 240, 0);

    CHARFORMAT cf;
    host.edit.SetSel(0, 10);
    const DWORD mixed = host.edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(mixed & CFM_BOLD, 0u);
    // Both parts were given the same face, size and no italics, and neither was given a colour, so
    // bold is the one attribute tested here that differs.
    EXPECT_EQ(
        mixed & (CFM_FACE | CFM_SIZE | CFM_ITALIC | CFM_COLOR), CFM_FACE | CFM_SIZE | CFM_ITALIC | CFM_COLOR);
    EXPECT_EQ(cf.dwMask, mixed);
    EXPECT_EQ(cf.yHeight, 240);

    host.edit.SetSel(0, 4);
    EXPECT_TRUE(host.edit.GetSelectionCharFormat(cf) & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // The caret reads the character before it (or after it at a paragraph's start).
    host.edit.SetSel(2, 2);
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    // Nothing stands before position 0, so the format comes from the bold "b" after it.
    host.edit.SetSel(0, 0);
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    CHARFORMAT2 cf2;
    // The mask tells that the attribute is uniform, not that it is on: this character is not bold,
    // and the bit is still set.
    host.edit.SetSel(5, 6);
    EXPECT_TRUE(host.edit.GetSelectionCharFormat(cf2) & CFM_BOLD);
    EXPECT_EQ(cf2.cbSize, sizeof(CHARFORMAT2));
    CHARFORMAT bad;
    // The size tells the control which version of the record it was given; one that matches
    // neither gets an empty mask back.
    bad.cbSize = 10;
    EXPECT_EQ(host.edit.GetSelectionCharFormat(bad), 0u);
}

TEST_F(RichEditTest, WritesOnlyWhatTheMaskNames)
{
    host.edit.SetWindowText(QStringLiteral("text"));
    host.edit.SetSel(0, -1);
    SetFace(L"Courier", 300, CFE_ITALIC);

    CHARFORMAT colour;
    colour.dwMask = CFM_COLOR;
    colour.crTextColor = RGB(10, 20, 30);
    colour.dwEffects = CFE_BOLD; // not in the mask: ignored
    host.edit.SetSelectionCharFormat(colour);
    CHARFORMAT cf;
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, RGB(10, 20, 30));
    // Naming a colour switches the automatic colour off, bold stays off because the mask left it
    // out, and italic survives from the earlier call.
    EXPECT_EQ(cf.dwEffects & (CFE_AUTOCOLOR | CFE_BOLD | CFE_ITALIC), CFE_ITALIC);
    EXPECT_EQ(QString::fromUtf16(cf.szFaceName), "Courier");
    EXPECT_EQ(cf.yHeight, 300);

    CHARFORMAT automatic;
    automatic.dwMask = CFM_COLOR;
    // The automatic colour has no mask bit of its own here: CFM_COLOR covers it, and the effect
    // bit chooses it over crTextColor.
    automatic.dwEffects = CFE_AUTOCOLOR;
    host.edit.SetSelectionCharFormat(automatic);
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);

    // On an empty selection the format is that of what is typed next.
    host.edit.SetSel(4, 4);
    SetFace(L"Courier", 600, CFE_BOLD);
    QTest::keyClicks(editor(), "Z");
    host.edit.SetSel(4, 5);
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(host.edit.GetSelText(), "Z");
    EXPECT_EQ(cf.yHeight, 600);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
}

TEST_F(RichEditTest, ParagraphFormatsOfTheSelectedParagraphs)
{
    host.edit.SetWindowText(QStringLiteral("one\rtwo\rthree"));
    // The paragraphs start at 0, 4 and 8, so position 5 lies inside the second one. A paragraph
    // touched in part is formatted as a whole.
    host.edit.SetSel(0, 5); // one and two
    PARAFORMAT pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT;
    pf.wAlignment = PFA_CENTER;
    pf.dxStartIndent = 300;
    ASSERT_TRUE(host.edit.SetParaFormat(pf));

    PARAFORMAT2 read;
    host.edit.SetSel(0, 8); // ends at the start of three: three is not touched
    EXPECT_TRUE(host.edit.GetParaFormat(read) & PFM_ALIGNMENT);
    EXPECT_EQ(read.wAlignment, PFA_CENTER);
    EXPECT_EQ(read.dxStartIndent, 300);

    // Reaches from the first paragraph into the third, which was not centred or indented, so those
    // two bits drop out. No paragraph was given a right indent, so that one still agrees.
    host.edit.SetSel(2, 10);
    const DWORD mixed = host.edit.GetParaFormat(read);
    EXPECT_EQ(mixed & (PFM_ALIGNMENT | PFM_STARTINDENT), 0u);
    EXPECT_EQ(mixed & PFM_RIGHTINDENT, PFM_RIGHTINDENT);

    pf.dwMask = PFM_OFFSETINDENT;
    // Added to the indent already there: 300 + 100 gives the 400 read below. The caret alone is
    // enough to select its paragraph.
    pf.dxStartIndent = 100; // relative
    host.edit.SetSel(0, 0);
    host.edit.SetParaFormat(pf);
    host.edit.GetParaFormat(read);
    EXPECT_EQ(read.dxStartIndent, 400);
}

TEST_F(RichEditTest, StreamsRtfInAndOut)
{
    const QByteArray rtf = R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs24 Hello \b world\b0\par second})";
    // "Hello world" has 11 characters, the paragraph break counts 1 and "second" 6, which makes
    // 18. The space after a control word such as \b ends that word and is not text.
    EXPECT_EQ(streamIn(host.edit, rtf), 18);
    EXPECT_EQ(host.edit.GetWindowText(), "Hello world\rsecond");
    host.edit.SetSel(6, 11);
    CHARFORMAT cf;
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    const QByteArray out = streamOut(host.edit);
    // This control belongs to no dialog, so streaming has to work without one. Writing its content
    // again must give the same bytes, which shows that nothing written is lost or altered by
    // reading it back.
    CRichEditCtrl other;
    streamIn(other, out);
    EXPECT_EQ(other.GetWindowText(), host.edit.GetWindowText());
    EXPECT_EQ(streamOut(other), out);

    // Longer than one chunk of the callback: each chunk continues where the last stopped.
    QByteArray longText = "{\\rtf1 ";
    for (int i = 0; i < 3000; ++i)
        longText += "word" + QByteArray::number(i % 10) + ' ';
    longText += '}';
    // Each pass adds "word", a digit and a space, six characters, so a chunk that was dropped or
    // read twice would change the count.
    EXPECT_EQ(streamIn(host.edit, longText), 3000 * 6);
}

TEST_F(RichEditTest, UnreadableRtfLeavesTheContentAsItWas)
{
    streamIn(host.edit, R"({\rtf1 kept \b text})");
    const QByteArray before = streamOut(host.edit);
    const int changes = host.changes;
    // A group left open, text without an RTF header and an empty stream are all refused with the
    // same error, and none may disturb the content.
    for (const QByteArray& bad : {QByteArray("{\\rtf1 unclosed"), QByteArray("not rtf"), QByteArray()}) {
        DWORD error = 0;
        EXPECT_EQ(streamIn(host.edit, bad, &error), 0);
        EXPECT_EQ(error, kStreamErrorUnreadable);
    }
    EXPECT_EQ(host.edit.GetWindowText(), "kept text");
    EXPECT_EQ(streamOut(host.edit), before);
    EXPECT_EQ(host.changes, changes);

    EDITSTREAM failing;
    // The callback fails at once with a code of its own, which has to arrive in dwError unchanged
    // instead of the reader's error.
    failing.pfnCallback = [](DWORD_PTR, BYTE*, LONG, LONG* transferred) -> DWORD {
        *transferred = 0;
        return 77;
    };
    EXPECT_EQ(host.edit.StreamIn(SF_RTF, failing), 0);
    EXPECT_EQ(failing.dwError, 77u);
    EXPECT_EQ(host.edit.GetWindowText(), "kept text");
}

TEST_F(RichEditTest, LinesOfAKnownFont)
{
    // DejaVu Sans at 12 points is 16 pixels at 96 dpi.
    host.edit.SetSel(0, -1);
    // The control is still empty, so this sets the format that the text inserted next takes on.
    SetFace(L"DejaVu Sans", 240);
    host.edit.ReplaceSel(QStringLiteral("aaaa bbbb cccc dddd\rnext"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    QImage device(1, 1, QImage::Format_ARGB32);
    // 3780 dots per metre is 96 dpi (96 / 0.0254 = 3779.5), so the metrics are measured at the
    // screen resolution the control uses.
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &device);
    // Two spare pixels let "aaaa bbbb " fit despite rounding but leave no room for "cccc". The
    // first paragraph thus breaks after 10 characters, its second line holds 9 and a paragraph
    // break, and "next" starts at 20.
    const int width = int(metrics.horizontalAdvance(QStringLiteral("aaaa bbbb "))) + 2;
    host.edit.SetWindowPos(nullptr, 0, 0, width, 200, SWP_NOZORDER | SWP_NOMOVE);

    // The control is hidden: lines still follow its width.
    ASSERT_FALSE(host.edit.IsWindowVisible());
    EXPECT_EQ(host.edit.GetLineCount(), 3);
    EXPECT_EQ(host.edit.LineIndex(0), 0);
    EXPECT_EQ(host.edit.LineIndex(1), 10);
    EXPECT_EQ(host.edit.LineIndex(2), 20);
    EXPECT_EQ(host.edit.LineIndex(3), -1);
    EXPECT_EQ(host.edit.LineLength(0), 10); // with the space the line wrapped at
    EXPECT_EQ(host.edit.LineLength(12), 9); // without the paragraph break
    EXPECT_EQ(host.edit.LineLength(21), 4);
    EXPECT_EQ(host.edit.LineFromChar(9), 0);
    EXPECT_EQ(host.edit.LineFromChar(10), 1);
    EXPECT_EQ(host.edit.LineFromChar(22), 2);

    const POINT second = host.edit.PosFromChar(2);
    EXPECT_NEAR(second.x, metrics.horizontalAdvance(QStringLiteral("aa")), 1.0);
    EXPECT_EQ(second.y, 0);
    const POINT nextLine = host.edit.PosFromChar(11);
    // The first line starts at 0, so the top of the second one equals the line height.
    const LONG lineHeight = nextLine.y;
    EXPECT_NEAR(lineHeight, metrics.height(), 1.0);
    EXPECT_NEAR(nextLine.x, metrics.horizontalAdvance(QStringLiteral("c")), 1.0);
    EXPECT_EQ(host.edit.PosFromChar(20).y, 2 * lineHeight);

    EXPECT_EQ(host.edit.CharFromPos(second), 2);
    EXPECT_EQ(host.edit.CharFromPos(nextLine), 11);
    EXPECT_EQ(host.edit.CharFromPos(POINT{0, 2 * lineHeight + 2}), 20);
    // The last line starts at 20 and has four characters, so a point beyond everything gives 24.
    EXPECT_EQ(host.edit.CharFromPos(POINT{1000, 1000}), 24); // the end of the last line

    RECT rect;
    host.edit.GetRect(&rect);
    EXPECT_EQ(rect, (RECT{0, 0, width, 200}));
}

TEST_F(RichEditTest, TheViewNeverScrollsWithTheSelection)
{
    host.edit.SetWindowPos(nullptr, 0, 0, 900, 120, SWP_NOZORDER | SWP_NOMOVE);
    host.edit.SetWindowText(QStringLiteral("AAAA BBBB\rsecond\rthird\rfourth\rfifth"));
    host.edit.SetSel(0, -1);
    // Five paragraphs at 48 points, 64 pixels each before line spacing, need far more than the
    // control's 120 pixels, so there is something to scroll.
    SetFace(L"DejaVu Sans", 48 * 20);
    // Selects everything, then passes the ends the other way round, then puts the caret at 30,
    // where "fifth" starts. Positions are relative to the view, so any scrolling would move
    // character 0 away from the corner.
    for (const auto& [start, end] : {std::pair{0L, -1L}, std::pair{-1L, 0L}, std::pair{30L, 30L}}) {
        host.edit.SetSel(start, end);
        EXPECT_EQ(host.edit.CharFromPos(POINT{0, 0}), 0);
        EXPECT_EQ(host.edit.PosFromChar(0).x, 0);
        EXPECT_EQ(host.edit.PosFromChar(0).y, 0);
    }
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    host.edit.SetSel(30, 30); // far below the bottom
    // A plain QTextEdit scrolls to its cursor when something is typed; here the first character
    // has to stay at the top.
    QTest::keyClicks(editor(), "x");
    EXPECT_EQ(host.edit.PosFromChar(0).y, 0);
}

TEST_F(RichEditTest, ShownTextWrapsAtTheControlsWidthWithoutAQuery)
{
    streamIn(host.edit, "{\\rtf1\\ansi Terms of use\\par}");
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    // Asks the Qt editor directly, because a query such as GetLineCount could itself bring the
    // wrapping up to date and hide that showing the window had not.
    EXPECT_EQ(editor()->lineWrapColumnOrWidth(), host.edit.GetWidget()->width());
}

TEST_F(RichEditTest, FormatRangeRecordsOneRunPerFormatOnALine)
{
    host.edit.SetWindowText(QStringLiteral("Hello world"));
    host.edit.SetSel(0, -1);
    SetFace(L"DejaVu Sans", 240);
    host.edit.SetSel(0, 5);
    SetFace(L"DejaVu Sans", 240, CFE_BOLD);
    // A transparent control records no background, which leaves four records: the header, the two
    // runs and the end.
    host.edit.ModifyStyleEx(0, WS_EX_TRANSPARENT);

    MetafileRecorder recorder(RECT{0, 0, 10000, 10000});
    FORMATRANGE range;
    range.hdc = range.hdcTarget = &recorder;
    // The rectangles are in twips, 15 to a pixel at 96 dpi (1440 / 96), so this is an area of 300
    // by 100 pixels.
    range.rc = range.rcPage = RECT{0, 0, 300 * 15, 100 * 15};
    range.chrg = CHARRANGE{0, -1};
    // Nothing was left over, so the answer is the end of the text, 11.
    EXPECT_EQ(host.edit.FormatRange(&range), 11);
    const auto metafile = recorder.Close();
    const auto& records = metafile->Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.front().type, EMR_HEADER);
    EXPECT_EQ(records.back().type, EMR_EOF);
    const MetafileRecord& bold = records[1];
    const MetafileRecord& plain = records[2];
    ASSERT_EQ(bold.type, EMR_EXTTEXTOUTW);
    ASSERT_EQ(plain.type, EMR_EXTTEXTOUTW);
    EXPECT_EQ(bold.charCount, 5);
    EXPECT_EQ(bold.text, "Hello");
    EXPECT_EQ(bold.fontStyle, paint::FontStyleBold);
    EXPECT_EQ(plain.charCount, 6);
    EXPECT_EQ(plain.text, " world");
    EXPECT_EQ(plain.fontStyle, 0);
    EXPECT_EQ(bold.bounds.left, 0);
    // The runs share an edge without gap or overlap, since the second starts where the bold text
    // ends.
    EXPECT_EQ(plain.bounds.left, bold.bounds.right);
    EXPECT_EQ(plain.bounds.top, 0);
    EXPECT_EQ(bold.bounds.bottom, plain.bounds.bottom);
    EXPECT_GT(bold.bounds.bottom, 15);

    // The run's corner finds its first character again.
    EXPECT_EQ(host.edit.CharFromPos(POINT{plain.bounds.left, plain.bounds.top}), 5);
}

TEST_F(RichEditTest, FormatRangeRecordsLinesBulletsAndStopsAtThePageEnd)
{
    host.edit.SetWindowText(QStringLiteral("under\rbullet\rthird"));
    host.edit.SetSel(0, 5);
    CHARFORMAT underline;
    // Each of the two effects is recorded as a filled rectangle after the text of its line, which
    // accounts for the pair following the first run below.
    underline.dwMask = CFM_UNDERLINE | CFM_STRIKEOUT;
    underline.dwEffects = CFE_UNDERLINE | CFE_STRIKEOUT;
    host.edit.SetSelectionCharFormat(underline);
    // Position 7 lies inside "bullet", which starts at 6; the caret is enough to mark the whole
    // paragraph.
    host.edit.SetSel(7, 7);
    PARAFORMAT bullet;
    bullet.dwMask = PFM_NUMBERING;
    bullet.wNumbering = PFN_BULLET;
    host.edit.SetParaFormat(bullet);

    MetafileRecorder recorder(RECT{0, 0, 10000, 10000});
    FORMATRANGE range;
    range.hdc = &recorder;
    range.rc = RECT{15, 30, 300 * 15, 40 * 15}; // room for two lines of 10 points, not three
    range.chrg = CHARRANGE{0, -1};
    // "under" and "bullet" with their breaks take 6 + 7 characters, so 13 is the first character
    // of "third", where a next page would begin.
    EXPECT_EQ(host.edit.FormatRange(&range), 13);
    std::vector<DWORD> types;
    const auto metafile = recorder.Close();
    for (const MetafileRecord& record : metafile->Records())
        types.push_back(record.type);
    // The control is opaque: its background comes first.
    EXPECT_EQ(types,
        (std::vector<DWORD>{EMR_HEADER, EMR_RECTANGLE, EMR_EXTTEXTOUTW, EMR_RECTANGLE, EMR_RECTANGLE,
            EMR_ELLIPSE, EMR_EXTTEXTOUTW, EMR_EOF}));
    // The rectangle given in twips, divided by 15: 15, 30, 4500 and 600 become 1, 2, 300 and 40.
    EXPECT_EQ(metafile->Records()[1].bounds, (RECT{1, 2, 300, 40}));
    EXPECT_EQ(metafile->Records()[2].bounds.left, 1); // the text starts at the rectangle's corner
    EXPECT_EQ(metafile->Records()[2].bounds.top, 2);
}

TEST_F(RichEditTest, ChangeNoticeOncePerOperationOnlyWhenAskedFor)
{
    host.edit.SetWindowText(QStringLiteral("quiet"));
    EXPECT_EQ(host.changes, 0);
    host.edit.SetEventMask(ENM_CHANGE);
    host.edit.SetWindowText(QStringLiteral("loud"));
    EXPECT_EQ(host.changes, 1);
    host.edit.SetSel(0, -1);
    // Deletes the old text and inserts three paragraphs, yet counts as a single operation.
    host.edit.ReplaceSel(QStringLiteral("a\rb\rc"));
    EXPECT_EQ(host.changes, 2);
    streamIn(host.edit, R"({\rtf1 x\par y})");
    EXPECT_EQ(host.changes, 3);
    QTest::keyClicks(editor(), "abc");
    // Typed characters are separate operations: three keys take the count from 3 to 6.
    EXPECT_EQ(host.changes, 6);
    host.edit.SetSel(0, 0); // the selection is no change
    EXPECT_EQ(host.changes, 6);
}

TEST_F(RichEditTest, RequestResizeAsksForTheHeightOfTheContent)
{
    host.edit.SetEventMask(ENM_REQUESTRESIZE);
    host.edit.SetWindowText(QStringLiteral("one"));
    ASSERT_EQ(host.requests.size(), 1u);
    const LONG oneLine = host.requests.back().bottom;
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(host.requests.back().right, 200); // the control's width

    host.edit.SetWindowText(QStringLiteral("two")); // the same height asks nothing
    EXPECT_EQ(host.requests.size(), 1u);
    host.edit.SetWindowText(QStringLiteral("one\rtwo"));
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests.back().bottom, 2 * oneLine);
    // An explicit request is answered even though the height has not changed since the last one.
    host.edit.RequestResize();
    EXPECT_EQ(host.requests.size(), 3u);
}

TEST_F(RichEditTest, MessageFilterSeesKeysFirstAndMayTakeThem)
{
    host.edit.SetEventMask(ENM_KEYEVENTS);
    host.swallowChar = 'b';
    QTest::keyClicks(editor(), "ab");
    EXPECT_EQ(host.edit.GetWindowText(), "a");
    // WM_KEYDOWN and WM_KEYUP carry the key code, which is the capital letter, while WM_CHAR
    // carries the character typed. The swallowed 'b' still passes the filter in all three
    // messages; only its character is kept out of the text.
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
        {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}};
    EXPECT_EQ(host.filtered, expected);

    // Enter belongs to the text, not to the dialog's default button.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(host.edit.GetWindowText(), "a\r");
}

TEST_F(RichEditTest, LinkNoticesForAddressesWhenDetectionIsOn)
{
    host.edit.SetEventMask(ENM_LINK);
    // Switched on before the text is set, so the address is found in the text as it arrives.
    host.edit.SetAutoURLDetect(TRUE);
    host.edit.SetWindowText(QStringLiteral("see www.example.org now"));
    host.edit.SetSel(4, 5);
    CHARFORMAT cf;
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_LINK);
    host.edit.SetSel(0, 1);
    host.edit.GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwEffects & CFE_LINK);

    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    const POINT inLink = host.edit.PosFromChar(8);
    // One pixel right and three down from the character's corner, so the click lands within the
    // character and not on its edge.
    QTest::mouseClick(editor()->viewport(), Qt::RightButton, {}, QPoint(inLink.x + 1, inLink.y + 3));
    ASSERT_FALSE(host.links.empty());
    EXPECT_EQ(host.links.front().first, UINT(WM_RBUTTONDOWN));
    // "see " takes positions 0 to 3 and the address has 15 characters, so the link runs from 4 to
    // 19. The notice names the whole link, not the character clicked.
    EXPECT_EQ(host.links.front().second.cpMin, 4);
    EXPECT_EQ(host.links.front().second.cpMax, 19);

    host.links.clear();
    const POINT outside = host.edit.PosFromChar(1);
    QTest::mouseClick(editor()->viewport(), Qt::RightButton, {}, QPoint(outside.x + 1, outside.y + 3));
    EXPECT_TRUE(host.links.empty());
}

TEST_F(RichEditTest, OptionsCombineByOperation)
{
    EXPECT_EQ(host.edit.SetOptions(ECOOP_OR, ECO_NOHIDESEL), ECO_NOHIDESEL);
    // SetOptions answers the options after the operation: OR adds the new bit, AND keeps only the
    // bits named, and XOR with the one bit left clears it to 0.
    EXPECT_EQ(host.edit.SetOptions(ECOOP_OR, 0x40), ECO_NOHIDESEL | 0x40);
    EXPECT_EQ(host.edit.SetOptions(ECOOP_AND, ECO_NOHIDESEL), ECO_NOHIDESEL);
    EXPECT_EQ(host.edit.SetOptions(ECOOP_XOR, ECO_NOHIDESEL), 0u);
    // SetEventMask, unlike SetOptions, answers the mask that was in force before the call.
    EXPECT_EQ(host.edit.SetEventMask(ENM_CHANGE), ENM_NONE);
    EXPECT_EQ(host.edit.GetEventMask(), ENM_CHANGE);
}
