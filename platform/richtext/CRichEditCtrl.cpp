/*
 * Implements a Windows-style rich edit control on a QTextDocument: callers pass format records,
 * edit streams and messages, and the code turns them into cursor edits. The document lives with or
 * without a window; while an editor widget exists its cursor holds the selection, otherwise the
 * stored cursor does. Edits run inside a ChangeScope, and when the outermost one ends FinishChange
 * lays out the paragraphs, marks addresses and notifies the parent. Questions about lines and
 * positions call SyncLayoutWidth first, so that the answers match the present width.
 */
#include "platform/richtext/CRichEditCtrl.h"

#include "platform/base/TextCodec.h"
#include "platform/richtext/EditStream.h"
#include "platform/richtext/RichEditWidget.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextLayout.h"
#include "platform/richtext/TextMetafile.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WindowWidget.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

using namespace richtext;

namespace {

// cbSize tells which of the two record layouts the caller holds; a record whose size matches
// neither is refused before its other fields are used.
bool validCharFormat(const CHARFORMAT& cf)
{
    return cf.cbSize == sizeof(CHARFORMAT) || cf.cbSize == sizeof(CHARFORMAT2);
}

bool validParaFormat(const PARAFORMAT& pf)
{
    return pf.cbSize == sizeof(PARAFORMAT) || pf.cbSize == sizeof(PARAFORMAT2);
}

} // namespace

struct CRichEditCtrl::Data {
    std::unique_ptr<QTextDocument> document;
    QTextCursor cursor; // the selection while there is no editor widget
    Editor* editor = nullptr; // owned by the window's widget
    QObject connections; // scope of the document's signal connections
    QTextCharFormat defaultFormat = DefaultCharFormat();
    DWORD eventMask = ENM_NONE;
    UINT options = 0;
    bool autoUrl = false;
    bool caretHidden = false;
    // Number of ChangeScopes now open; notifications wait until it is back at 0.
    int changeDepth = 0;
    // Set when the contents change and cleared by FinishChange, which does nothing without it.
    bool changed = false;
    bool tidying = false; // our own follow-up edits, which are part of the change being made
    // True while the parent handles EN_REQUESTRESIZE, so that its answer does not raise another
    // request.
    bool requesting = false;
    // No content has a negative height, so the first check finds a difference and notifies.
    double requestedHeight = -1;
    // The width last laid out for: -1 stands for no widget, and -2 matches nothing and so forces a
    // new layout.
    int layoutWidth = -1;
};

// Holds change notifications until the outermost operation ends, so that each operation
// notifies once, after it is complete.
class CRichEditCtrl::ChangeScope {
public:
    explicit ChangeScope(CRichEditCtrl& control)
        : control_(control)
    {
        ++control_.d_->changeDepth;
    }
    ~ChangeScope()
    {
        // With two scopes nested the depth goes from 2 to 1 to 0, and only the last step runs
        // FinishChange.
        if (--control_.d_->changeDepth == 0)
            control_.FinishChange();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    CRichEditCtrl& control_;
};

// The empty starting document is made when first needed: a control whose content is streamed
// in at once (as every text box read from a file) never lays one out.
CRichEditCtrl::CRichEditCtrl()
    : d_(std::make_unique<Data>())
{
}

CRichEditCtrl::~CRichEditCtrl()
{
    DestroyWindow(); // the editor widget refers to our document
}

bool CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("RichEdit20W"), QString(), style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<WindowWidget> CRichEditCtrl::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    d_->editor = new Editor(*this, widget.get());
    widget->FillWith(d_->editor);
    LaidOut(Document()); // the editor shows it
    d_->editor->setDocument(&Document());
    // setDocument gives the editor a new cursor at the start of the text, so the selection made
    // before the window existed is put back after it.
    d_->editor->setTextCursor(d_->cursor);
    UpdateEditorLook();
    return widget;
}

// Takes the selection over from the editor before the pointer is dropped, so that it outlives the
// window and a later widget can start with it.
void CRichEditCtrl::EditorGone()
{
    if (d_->editor)
        d_->cursor = d_->editor->textCursor();
    d_->editor = nullptr;
}

LRESULT CRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS; // Enter and Esc belong to the text, not to the dialog
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- document and selection ---

void CRichEditCtrl::InstallDocument(std::unique_ptr<QTextDocument> document)
{
    QObject::disconnect(&d_->connections, nullptr, nullptr, nullptr);
    d_->connections.disconnect();
    QObject::connect(document.get(), &QTextDocument::contentsChanged, &d_->connections, [this] {
        // FinishChange makes its own edits at depth 0. Without this test their signals would set
        // the flag again and start FinishChange from within itself.
        if (d_->tidying)
            return;
        d_->changed = true;
        if (d_->changeDepth == 0) {
            ChangeScope scope(*this); // a change the editor made on its own
        }
    });
    d_->cursor = QTextCursor(document.get());
    d_->cursor.setCharFormat(d_->defaultFormat);
    // The old document is kept until this method returns, because the editor goes on referring to
    // it until setDocument below has switched to the new one.
    std::unique_ptr<QTextDocument> old = std::move(d_->document);
    d_->document = std::move(document);
    // Equal to no real width and not to the -1 of a missing widget, so the next SyncLayoutWidth
    // lays the new document out.
    d_->layoutWidth = -2;
    if (d_->editor) {
        LaidOut(*d_->document);
        d_->editor->setDocument(d_->document.get());
        d_->editor->setTextCursor(d_->cursor);
    }
    // Only the flag is set here; the notification comes from the ChangeScope of the caller.
    d_->changed = true;
}

QTextDocument& CRichEditCtrl::Document() const
{
    // Even the const getters come through here, so the first question asked of a fresh control may
    // create its document.
    if (!d_->document) {
        auto document = std::make_unique<QTextDocument>();
        SetUpDocument(*document);
        // InstallDocument sets the flag, so its earlier value is kept and put back.
        const bool changed = d_->changed;
        const_cast<CRichEditCtrl*>(this)->InstallDocument(std::move(document));
        d_->changed = changed; // an empty control is no change
    }
    return *d_->document;
}

QTextCursor CRichEditCtrl::Cursor() const
{
    // Called for its effect: until the document exists the stored cursor belongs to none.
    Document();
    return d_->editor ? d_->editor->textCursor() : d_->cursor;
}

void CRichEditCtrl::SetCursor(const QTextCursor& cursor)
{
    // Stored even while the editor has its own cursor, so that both start from the same selection.
    d_->cursor = cursor;
    if (d_->editor)
        d_->editor->setTextCursor(cursor);
}

QString CRichEditCtrl::GetWindowText() const
{
    QStringList paragraphs;
    for (QTextBlock block = Document().begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    // The separator is the one QTextCursor::selectedText puts between paragraphs, so CallerTextOf
    // gets the whole text and a selection in the same form.
    return CallerTextOf(paragraphs.join(QChar::ParagraphSeparator));
}

void CRichEditCtrl::SetWindowText(const QString& text)
{
    ChangeScope scope(*this);
    Document().clear();
    QTextCursor cursor(&Document());
    cursor.setBlockCharFormat(d_->defaultFormat);
    cursor.insertText(DocumentTextOf(text), d_->defaultFormat);
    // Inserting leaves the cursor behind the new text; the caret is to stand at its start.
    cursor.setPosition(0);
    SetCursor(cursor);
    // Set directly as well, so that the call counts as a change whatever signals the document
    // sent.
    d_->changed = true;
}

long CRichEditCtrl::GetTextLength() const
{
    // Qt counts the separator that ends the last paragraph too: an empty document has 1 character
    // and so length 0. A break between paragraphs counts as one position.
    return Document().characterCount() - 1;
}

void CRichEditCtrl::SetSel(long start, long end)
{
    const long length = GetTextLength();
    QTextCursor cursor = Cursor();
    if (start < 0) {
        // -1 as start only removes the selection
        cursor.clearSelection();
        SetCursor(cursor);
        return;
    }
    // A negative end means the end of the text, so 0 to -1 selects everything.
    if (end < 0)
        end = length;
    cursor.setPosition(std::clamp(start, 0L, length));
    // Both ends are held within the text: with 5 characters, 2 to 99 selects 2 to 5. The anchor is
    // at start and the caret at end, so a start greater than end selects backwards.
    cursor.setPosition(std::clamp(end, 0L, length), QTextCursor::KeepAnchor);
    SetCursor(cursor);
}

void CRichEditCtrl::SetSel(CHARRANGE range)
{
    SetSel(range.cpMin, range.cpMax);
}

void CRichEditCtrl::GetSel(long& start, long& end) const
{
    // The smaller position comes first, even when the selection was made backwards.
    const QTextCursor cursor = Cursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

void CRichEditCtrl::GetSel(CHARRANGE& range) const
{
    long start = 0;
    long end = 0;
    GetSel(start, end);
    range = {LONG(start), LONG(end)};
}

QString CRichEditCtrl::GetSelText() const
{
    return CallerTextOf(Cursor().selectedText());
}

void CRichEditCtrl::ReplaceSel(const QString& text, BOOL)
{
    ChangeScope scope(*this);
    QTextCursor cursor = Cursor();
    QTextCharFormat format = cursor.charFormat();
    // Replacement text takes the format of the first character it replaces; the cursor alone would
    // answer for the character before the caret, which may be the selection's last.
    if (cursor.hasSelection())
        format = FormatAt(cursor.selectionStart());
    cursor.insertText(DocumentTextOf(text), format);
    SetCursor(cursor);
}

// The format of the character that starts at position. QTextCursor answers for the character
// before it, so the probe stands one further. In "ab", break, "cd", position 1 probes 2 and finds
// b. Position 2 is the break: probing 3 would reach the next paragraph, so it probes 2 and finds b
// as well.
QTextCharFormat CRichEditCtrl::FormatAt(int position) const
{
    QTextCursor probe(&Document());
    probe.setPosition(std::clamp<int>(position + 1, 0, GetTextLength()));
    if (probe.atBlockStart()) {
        probe.setPosition(position);
        return probe.charFormat();
    }
    return probe.charFormat();
}

// --- formats ---

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    if (!validCharFormat(cf))
        return 0;
    const QTextCursor cursor = Cursor();
    std::vector<QTextCharFormat> formats;
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        for (QTextBlock block = Document().findBlock(start); block.isValid() && block.position() < end;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Touching is not overlapping: a fragment covering 0 to 3 is left out of a
                // selection from 3 to 5.
                if (fragment.position() < end && fragment.position() + fragment.length() > start)
                    formats.push_back(fragment.charFormat());
            }
        }
        if (formats.empty()) // only paragraph breaks are selected
            formats.push_back(Document().findBlock(start).charFormat());
    } else {
        formats.push_back(cursor.charFormat());
    }
    // Comparing each format with the first is enough: if two of them differ, at least one differs
    // from the first.
    DWORD differ = 0;
    for (const QTextCharFormat& format : formats)
        differ |= CharFormatDifferences(formats.front(), format);
    const UINT size = cf.cbSize;
    FillCharFormat(formats.front(), cf);
    cf.cbSize = size;
    // Attributes that vary within the selection lose their mask bit, so the caller sees only
    // values that hold for all of it.
    cf.dwMask &= ~differ;
    return cf.dwMask;
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    if (!validCharFormat(cf))
        return FALSE;
    ChangeScope scope(*this);
    QTextCursor cursor = Cursor();
    MergeCharRecord(cursor, cf);
    // The cursor is a copy. A format merged without a selection is held by the cursor and not by
    // the document, so it must be handed back to apply to the next text typed.
    SetCursor(cursor);
    return TRUE;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    if (!validCharFormat(cf))
        return 0;
    const UINT size = cf.cbSize;
    FillCharFormat(d_->defaultFormat, cf);
    cf.cbSize = size;
    return cf.dwMask;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    if (!validCharFormat(cf))
        return FALSE;
    d_->defaultFormat.merge(CharFormatFromRecord(cf));
    // A merge can add or replace properties but not remove them, so the return to the automatic
    // colour is made by clearing the foreground.
    if ((cf.dwMask & CFM_COLOR) && (cf.dwEffects & CFE_AUTOCOLOR))
        d_->defaultFormat.clearForeground();
    if (GetTextLength() == 0) {
        // An empty control types in the default format.
        ChangeScope scope(*this);
        QTextCursor cursor(&Document());
        cursor.setBlockCharFormat(d_->defaultFormat);
        cursor.setCharFormat(d_->defaultFormat);
        SetCursor(cursor);
    }
    return TRUE;
}

std::vector<QTextBlock> CRichEditCtrl::SelectedBlocks() const
{
    const QTextCursor cursor = Cursor();
    const int start = cursor.selectionStart();
    // The end is exclusive, so a selection that stops at the start of a paragraph leaves that
    // paragraph out: in "ab", break, "cd", selecting 0 to 3 gives the last position 2 and only the
    // first paragraph. Without a selection the caret's paragraph is taken, so there is one for
    // GetParaFormat to read.
    const int end = cursor.hasSelection() ? cursor.selectionEnd() - 1 : start;
    std::vector<QTextBlock> blocks;
    const QTextBlock last = Document().findBlock(std::max(start, end));
    for (QTextBlock block = Document().findBlock(start); block.isValid(); block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const
{
    if (!validParaFormat(pf))
        return 0;
    const std::vector<QTextBlock> blocks = SelectedBlocks();
    DWORD differ = 0;
    for (const QTextBlock& block : blocks)
        differ |= ParaFormatDifferences(blocks.front().blockFormat(), block.blockFormat());
    const UINT size = pf.cbSize;
    FillParaFormat(blocks.front().blockFormat(), pf);
    pf.cbSize = size;
    // As with characters, only settings shared by all the selected paragraphs keep their mask bit.
    pf.dwMask &= ~differ;
    return pf.dwMask;
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf)
{
    if (!validParaFormat(pf))
        return FALSE;
    ChangeScope scope(*this);
    // One edit: the text is laid out once, not again after each paragraph.
    QTextCursor edit(&Document());
    edit.beginEditBlock();
    for (const QTextBlock& block : SelectedBlocks()) {
        // Starts from the paragraph's own format, because setBlockFormat replaces the whole of it.
        QTextBlockFormat format = block.blockFormat();
        ApplyParaRecord(pf, format);
        QTextCursor(block).setBlockFormat(format);
    }
    // The document reports the change here, while the scope is still open, so FinishChange runs
    // once on return with all paragraphs done.
    edit.endEditBlock();
    return TRUE;
}

// --- streams ---

long CRichEditCtrl::StreamIn(int format, EDITSTREAM& es)
{
    es.dwError = 0;
    if (!(format & (SF_RTF | SF_TEXT)))
        return 0;
    if (format & SF_RTF) {
        // RTF is read into a document of its own, so a failed read leaves the present text as it
        // was. When both format bits are set, RTF wins.
        std::unique_ptr<QTextDocument> read = ReadRtfStream(es);
        if (!read)
            return 0;
        ChangeScope scope(*this);
        InstallDocument(std::move(read));
        return GetTextLength();
    }
    QByteArray data;
    if (!ReadEditStream(es, kMaxRtfBytes, data))
        return 0;
    // UTF-16 takes two bytes a unit, and an odd last byte is dropped: 7 bytes give 3 units.
    const QString text = (format & SF_UNICODE)
        ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)
        : QString::fromStdU16String(multiByteToWide(std::string_view(data.constData(), data.size())));
    SetWindowText(text);
    return GetTextLength();
}

long CRichEditCtrl::StreamOut(int format, EDITSTREAM& es)
{
    QByteArray data;
    if (format & SF_RTF) {
        data = WriteRtf(Document());
    } else if (format & SF_UNICODE) {
        const QString text = GetWindowText();
        // The size is in bytes and no terminating null is written: 3 units give 6 bytes.
        data = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        const std::string bytes = wideToMultiByte(GetWindowText().toStdU16String());
        data = QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    return long(WriteEditStream(es, data));
}

// --- options and notifications ---

UINT CRichEditCtrl::SetOptions(WORD op, DWORD flags)
{
    // AND keeps only the bits named in flags, and XOR flips them; with an unknown op the options
    // stay as they are, and the result is returned in each case.
    switch (op) {
    case ECOOP_SET:
        d_->options = flags;
        break;
    case ECOOP_OR:
        d_->options |= flags;
        break;
    case ECOOP_AND:
        d_->options &= flags;
        break;
    case ECOOP_XOR:
        d_->options ^= flags;
        break;
    default:
        break;
    }
    UpdateEditorLook();
    return d_->options;
}

UINT CRichEditCtrl::GetOptions() const
{
    return d_->options;
}

DWORD CRichEditCtrl::GetEventMask() const
{
    return d_->eventMask;
}

DWORD CRichEditCtrl::SetEventMask(DWORD mask)
{
    // The old mask is returned so that a caller can silence notifications around its own edits and
    // then restore them.
    const DWORD previous = d_->eventMask;
    d_->eventMask = mask;
    return previous;
}

BOOL CRichEditCtrl::SetAutoURLDetect(BOOL enable)
{
    d_->autoUrl = enable != FALSE;
    // An empty control has no addresses to mark.
    if (d_->autoUrl && d_->document) {
        // Marking the addresses already there is no change of the text.
        d_->tidying = true;
        MarkAddresses();
        d_->tidying = false;
    }
    return TRUE;
}

void CRichEditCtrl::FinishChange()
{
    if (!d_->changed)
        return;
    // Cleared before the parent is told: if it edits the text in answer to EN_CHANGE, that edit
    // sets the flag anew and gets its own FinishChange. A change made while the mask lacks
    // ENM_CHANGE is not reported later.
    d_->changed = false;
    d_->tidying = true;
    ApplyParagraphLayout(Document());
    if (d_->autoUrl)
        MarkAddresses();
    d_->tidying = false;
    if (d_->eventMask & ENM_CHANGE) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(
                WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(EN_CHANGE)), LPARAM(GetSafeHwnd()));
    }
    // Comes last, since paragraph layout, address marks and edits made by the parent can all alter
    // the height that is measured.
    CheckRequestResize(ResizeRequest::WhenHeightChanged);
}

void CRichEditCtrl::MarkAddresses()
{
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?://|ftp://|file:|mailto:|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QTextCursor cursor(&Document());
    for (QTextBlock block = Document().begin(); block.isValid(); block = block.next()) {
        // One flag per character of the paragraph, true where an address covers it; the fragments
        // below are compared with it.
        std::vector<bool> link(size_t(block.length()), false);
        auto matches = address.globalMatch(block.text());
        while (matches.hasNext()) {
            const auto match = matches.next();
            std::fill_n(link.begin() + match.capturedStart(), match.capturedLength(), true);
        }
        struct Piece {
            int from;
            int to;
            bool link;
        };
        // Changes are gathered first and applied afterwards, because a new format splits or joins
        // the fragments being walked. Only characters whose mark is wrong get in, so text already
        // marked correctly is not edited.
        std::vector<Piece> changes;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool was = fragment.charFormat().boolProperty(LinkProperty);
            for (int i = 0; i < fragment.length(); ++i) {
                const int at = fragment.position() - block.position() + i;
                if (link[size_t(at)] == was)
                    continue;
                // Neighbouring characters with the same new mark grow one piece, across fragments
                // too: 9 unmarked address characters at offset 4 of a paragraph starting at 20
                // become the single piece 24 to 33.
                if (!changes.empty() && changes.back().to == block.position() + at
                    && changes.back().link == link[size_t(at)])
                    ++changes.back().to;
                else
                    changes.push_back({block.position() + at, block.position() + at + 1, link[size_t(at)]});
            }
        }
        for (const Piece& piece : changes) {
            cursor.setPosition(piece.from);
            cursor.setPosition(piece.to, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setProperty(LinkProperty, piece.link);
            // Merging touches the link mark alone, so the font and colour of the text remain.
            cursor.mergeCharFormat(format);
        }
    }
}

LRESULT CRichEditCtrl::Notify(NMHDR& header)
{
    header.hwndFrom = this;
    header.idFrom = GetDlgCtrlID();
    CWnd* parent = GetParent();
    // The parent's answer is passed back to the caller; without a parent it is 0, as if the
    // notification had been left unhandled.
    return parent ? parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&header)) : 0;
}

bool CRichEditCtrl::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages other than these three count as mouse messages and need ENM_MOUSEEVENTS.
    const bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
    const DWORD wanted = key ? ENM_KEYEVENTS : ENM_MOUSEEVENTS;
    if (!(d_->eventMask & wanted))
        return false;
    MSGFILTER filter;
    filter.nmhdr.code = EN_MSGFILTER;
    filter.msg = message;
    filter.wParam = wParam;
    filter.lParam = lParam;
    // A nonzero answer means that the parent has dealt with the message itself.
    return Notify(filter.nmhdr) != 0;
}

bool CRichEditCtrl::NotifyLink(UINT message, WPARAM wParam, POINT point)
{
    if (!(d_->eventMask & ENM_LINK))
        return false;
    CHARRANGE range;
    if (!LinkAt(point, range))
        return false;
    ENLINK link;
    link.nmhdr.code = EN_LINK;
    link.msg = message;
    link.wParam = wParam;
    // Each coordinate is cut to 16 signed bits, so -1 travels as 0xFFFF and must be read back as
    // signed.
    link.lParam = MAKELPARAM(int16_t(point.x), int16_t(point.y));
    link.chrg = range;
    return Notify(link.nmhdr) != 0;
}

bool CRichEditCtrl::LinkAt(POINT point, CHARRANGE& range) const
{
    const int position = CharFromPos(point);
    const QTextBlock block = Document().findBlock(position);
    auto isLink = [&](int at) {
        // The last position of a paragraph is its separator and is no link. This bound also ends
        // both searches below at the paragraph's edges.
        if (at < block.position() || at >= block.position() + block.length() - 1)
            return false;
        return FormatAt(at).boolProperty(LinkProperty);
    };
    // The character under the point is the one whose cell holds it, left of the nearest edge.
    int at = position;
    const POINT cell = PosFromChar(UINT(position));
    // If character 7 spans x 50 to 60, a point at 57 is nearest to edge 8 at 60, which lies right
    // of it, so 7 is taken. A point at 52 gives edge 7 directly.
    if (cell.x > point.x && at > block.position())
        --at;
    if (!isLink(at))
        return false;
    // Grows from the character hit to both sides while the mark holds; the end is exclusive.
    int from = at;
    int to = at + 1;
    while (isLink(from - 1))
        --from;
    while (isLink(to))
        ++to;
    range = {LONG(from), LONG(to)};
    return true;
}

void CRichEditCtrl::RequestResize()
{
    CheckRequestResize(ResizeRequest::Always);
}

void CRichEditCtrl::CheckRequestResize(ResizeRequest when)
{
    // The usual answer to a request is to resize the control, which leads back here through
    // EditorResized; the flag stops that inner call.
    if (!(d_->eventMask & ENM_REQUESTRESIZE) || d_->requesting)
        return;
    // The height depends on where lines wrap, so the width must be settled before it is measured.
    SyncLayoutWidth();
    const QSizeF content = TextLayout(Document()).ContentSize();
    if (when == ResizeRequest::WhenHeightChanged && content.height() == d_->requestedHeight)
        return;
    d_->requestedHeight = content.height();
    REQRESIZE request;
    request.nmhdr.code = EN_REQUESTRESIZE;
    const RECT client = GetClientRect();
    // Rounded up so that the last line is not cut off: a height of 40.2 asks for 41.
    request.rc = RECT{0, 0, client.Width(), LONG(std::ceil(content.height()))};
    d_->requesting = true;
    Notify(request.nmhdr);
    d_->requesting = false;
}

// --- layout ---

void CRichEditCtrl::SyncLayoutWidth() const
{
    // Must come before the comparison, since creating the document resets layoutWidth.
    Document();
    const int width = GetWidget() ? GetWidget()->width() : -1;
    if (width == d_->layoutWidth)
        return;
    // Recorded before the layout is changed, so a call that comes back during it finds the width
    // already settled.
    d_->layoutWidth = width;
    // An editor wraps its document itself and is given the width; otherwise the document gets it
    // directly, where -1 means no wrapping, so each paragraph is laid out without a width limit.
    if (d_->editor)
        d_->editor->setLineWrapColumnOrWidth(std::max(width, 1));
    else
        Document().setTextWidth(width < 0 ? -1 : std::max(width, 1));
}

QPoint CRichEditCtrl::ScrollOffset() const
{
    if (!d_->editor)
        return {};
    return {d_->editor->horizontalScrollBar()->value(), d_->editor->verticalScrollBar()->value()};
}

int CRichEditCtrl::GetLineCount() const
{
    SyncLayoutWidth();
    return TextLayout(Document()).LineCount();
}

int CRichEditCtrl::LineIndex(int line) const
{
    SyncLayoutWidth();
    const TextLayout layout(Document());
    // A negative line stands for the one the caret is in; LineLength and LineFromChar treat a
    // negative index in the same way.
    if (line < 0)
        line = layout.LineFromChar(Cursor().position());
    return layout.LineIndex(line);
}

int CRichEditCtrl::LineLength(int charIndex) const
{
    SyncLayoutWidth();
    const TextLayout layout(Document());
    if (charIndex < 0)
        charIndex = Cursor().position();
    return layout.LineLength(charIndex);
}

long CRichEditCtrl::LineFromChar(long charIndex) const
{
    SyncLayoutWidth();
    const TextLayout layout(Document());
    if (charIndex < 0)
        charIndex = Cursor().position();
    return layout.LineFromChar(int(charIndex));
}

POINT CRichEditCtrl::PosFromChar(UINT charIndex) const
{
    SyncLayoutWidth();
    // Layout positions count from the top of the document, and the result from the visible corner:
    // scrolled down by 100, a character at 130 is reported at 30. CharFromPos adds the offset
    // back. An index past the end is taken as the end.
    const QPointF at
        = TextLayout(Document()).PosFromChar(int(std::min<UINT>(charIndex, UINT(GetTextLength()))))
        - QPointF(ScrollOffset());
    return POINT{LONG(std::lround(at.x())), LONG(std::lround(at.y()))};
}

int CRichEditCtrl::CharFromPos(POINT point) const
{
    SyncLayoutWidth();
    return TextLayout(Document()).CharFromPos(QPointF(point.x, point.y) + QPointF(ScrollOffset()));
}

void CRichEditCtrl::GetRect(RECT* rect) const
{
    *rect = GetClientRect();
}

void CRichEditCtrl::HideCaret()
{
    d_->caretHidden = true;
    UpdateEditorLook();
}

void CRichEditCtrl::ShowCaret()
{
    d_->caretHidden = false;
    UpdateEditorLook();
}

void CRichEditCtrl::UpdateEditorLook()
{
    // Does nothing without an editor; the settings stay in d_, and MakeWidget calls this again
    // when a widget is made.
    if (d_->editor)
        d_->editor->SetLook(d_->caretHidden, d_->options & ECO_NOHIDESEL);
}

long CRichEditCtrl::FormatRange(FORMATRANGE* fr, BOOL display)
{
    if (!fr)
        return 0;
    // A clone is laid out at the width of the target rectangle, so the shown text keeps its own
    // line breaks.
    std::unique_ptr<QTextDocument> copy(Document().clone());
    SetUpLayout(*copy);
    const float width = PixelsOfTwips(fr->rc.right - fr->rc.left);
    copy->setTextWidth(std::max(1.0f, width));
    const TextLayout layout(*copy);
    MetafileRecorder scratch(RECT{});
    // When only measuring, or without a target, the same recording goes into a scratch recorder
    // that is thrown away.
    MetafileRecorder& recorder = display && fr->hdc ? *fr->hdc : scratch;
    if (!(GetExStyle() & WS_EX_TRANSPARENT)) {
        // An opaque control fills the rectangle with its window colour before the text.
        MetafileRecord background;
        background.type = EMR_RECTANGLE;
        background.shape = paint::RectF(PixelsOfTwips(fr->rc.left), PixelsOfTwips(fr->rc.top),
            PixelsOfTwips(fr->rc.right - fr->rc.left), PixelsOfTwips(fr->rc.bottom - fr->rc.top));
        // Rounded outwards to whole pixels, so that the bounds enclose the shape: edges at 10.4
        // and 50.2 become 10 and 51.
        background.bounds = RECT{LONG(std::floor(background.shape.X)), LONG(std::floor(background.shape.Y)),
            LONG(std::ceil(background.shape.GetRight())), LONG(std::ceil(background.shape.GetBottom()))};
        background.color.SetFromCOLORREF(GetSysColor(COLOR_WINDOW));
        recorder.Append(background);
    }
    return layout.Record(fr->chrg, QPointF(PixelsOfTwips(fr->rc.left), PixelsOfTwips(fr->rc.top)),
        PixelsOfTwips(fr->rc.bottom - fr->rc.top), recorder);
}

// --- what the editor widget reports ---

void CRichEditCtrl::EditorEdit(const std::function<void()>& edit)
{
    // However many document changes edit makes, they are followed by a single FinishChange.
    ChangeScope scope(*this);
    edit();
}

void CRichEditCtrl::EditorResized()
{
    // The shown text wraps at the new width even when nothing asks for the layout.
    SyncLayoutWidth();
    // A new width can wrap the text into more or fewer lines, so the parent is asked for another
    // size only if the height has changed.
    CheckRequestResize(ResizeRequest::WhenHeightChanged);
}
