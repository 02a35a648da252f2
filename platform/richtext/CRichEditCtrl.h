#pragma once
// The RichEdit 2.0 control (window class "RichEdit20W"): a multi-line, word-wrapping rich
// text editor over a QTextEdit, with the RichEdit semantics the text boxes rely on.
//
// Positions and lengths are UTF-16 units of the text, in which every paragraph break counts
// as one character (\r). The selection is [start, end); -1 as end means the end of the text.
// Layout queries (lines, positions) answer for the control's current size even while it is
// hidden. Heights are in twips; the screen has 96 pixels per inch (twips / 15 = pixels).
//
// Notifications go to the parent window, as the event mask allows: EN_CHANGE as WM_COMMAND
// (MAKEWPARAM(id, EN_CHANGE), the control's handle) after every change of text or format;
// WM_NOTIFY with REQRESIZE (EN_REQUESTRESIZE) when the height of the content changes or
// RequestResize asks; MSGFILTER (EN_MSGFILTER) before the control handles a key (WM_KEYDOWN,
// WM_KEYUP, WM_CHAR) and, with ENM_MOUSEEVENTS, a mouse button message; ENLINK (EN_LINK) for
// mouse messages over link text.

#include "platform/richtext/RichEditTypes.h"
#include "platform/ui/CWnd.h"

#include <functional>
#include <memory>
#include <vector>

class QPoint;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;

    // A child control of parent at rect; always multi-line and word-wrapping.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Whole text. Setting it replaces the content with plain text in the default format.
    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;
    long GetTextLength() const;

    // Selection.
    void SetSel(long start, long end);
    void SetSel(CHARRANGE range);
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const;
    QString GetSelText() const;
    // Replaces the selection with text in the format at the selection's start and puts the
    // caret after it. There is no undo history, so canUndo changes nothing.
    void ReplaceSel(const QString& text, BOOL canUndo = FALSE);

    // Character format of the selection (of the insertion point when it is empty). cf may be
    // a CHARFORMAT or a CHARFORMAT2 (by cbSize). Get returns the mask of the values that the
    // whole selection agrees on (also stored in cf.dwMask); Set applies the values that
    // cf.dwMask names and leaves the others as they are.
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    // The format that typing into an empty control takes.
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);

    // Paragraph format of the paragraphs the selection touches (PARAFORMAT or PARAFORMAT2);
    // the mask as for characters.
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    BOOL SetParaFormat(PARAFORMAT& pf);

    // Streams the whole content in or out. format: SF_RTF (or SF_TEXT); SF_UNICODE is ignored
    // with SF_RTF. Stream-in asks the callback for chunks until it hands over 0 bytes or fails;
    // input that is not readable RTF, or larger than the layer's bound, leaves the content as
    // it was and sets es.dwError. Both return the number of characters (in) or bytes (out).
    long StreamIn(int format, EDITSTREAM& es);
    long StreamOut(int format, EDITSTREAM& es);

    // ECO_ options, combined with the current ones by op (ECOOP_SET, OR, AND, XOR).
    UINT SetOptions(WORD op, DWORD flags);
    UINT GetOptions() const;
    // ENM_ bits; SetEventMask returns the previous mask.
    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD mask);
    // Marks addresses (http:, https:, ftp:, mailto:, file:, www.) as link text while on.
    BOOL SetAutoURLDetect(BOOL enable = TRUE);

    // Lines as laid out in the formatting rectangle (wrapped lines count).
    int GetLineCount() const;
    // First character of a line; -1: the line of the caret. -1 when the line does not exist.
    int LineIndex(int line = -1) const;
    // Length of the line that holds charIndex, without its paragraph break; -1: the caret's line.
    int LineLength(int charIndex = -1) const;
    // The line that holds charIndex; -1: the caret's line.
    long LineFromChar(long charIndex) const;
    // Top-left corner of a character's cell in client pixels; the end of the text answers
    // the point after the last character.
    POINT PosFromChar(UINT charIndex) const;
    // The character nearest to a point in client pixels.
    int CharFromPos(POINT point) const;
    // The formatting rectangle, in client pixels.
    void GetRect(RECT* rect) const;

    void HideCaret();
    void ShowCaret();

    // Asks for one EN_REQUESTRESIZE with the size of the content.
    void RequestResize();

    // EM_FORMATRANGE: lays chrg out in fr->rc (twips) and, when display is TRUE, records the
    // drawing into fr->hdc: first the rectangle filled with the window colour unless the
    // control has WS_EX_TRANSPARENT, then the lines. Returns the index after the last
    // character that fit; null fr returns 0.
    long FormatRange(FORMATRANGE* fr, BOOL display = TRUE);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    class Editor;
    class ChangeScope;
    struct Data;

    void InstallDocument(std::unique_ptr<QTextDocument> document);
    // The content, an empty starting document until something is put in.
    QTextDocument& Document() const;
    QTextCursor Cursor() const;
    void SetCursor(const QTextCursor& cursor);
    QTextCharFormat FormatAt(int position) const;
    std::vector<QTextBlock> SelectedBlocks() const;
    // After the outermost change: paragraph layout, addresses, EN_CHANGE, EN_REQUESTRESIZE.
    void FinishChange();
    void MarkAddresses();
    LRESULT Notify(NMHDR& header);
    // EN_MSGFILTER; true when the parent took the message.
    bool FilterMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // EN_LINK for a mouse message at a client point over link text; true when the parent took it.
    bool NotifyLink(UINT message, WPARAM wParam, POINT point);
    bool LinkAt(POINT point, CHARRANGE& range) const;
    // Sends EN_REQUESTRESIZE when the parent asked for it: always, or only when the content's
    // height is not the one last requested.
    enum class ResizeRequest { Always, WhenHeightChanged };
    void CheckRequestResize(ResizeRequest when);
    // The document wraps at the control's width, even while the window is hidden.
    void SyncLayoutWidth() const;
    QPoint ScrollOffset() const;
    void UpdateEditorLook();
    void EditorGone();
    void EditorEdit(const std::function<void()>& edit);
    void EditorResized();

    std::unique_ptr<Data> d_;
};
