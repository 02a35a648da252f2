#pragma once
// The text box of a page: rich text held as RTF at zoom 1 (rtfText), edited in place in the
// editor window the graphic owns, and drawn from a picture of the laid-out text so that it
// turns, mirrors, scales and fades like a picture. The editor window is made when it is first
// asked for (editor, a drawing, a copy): a box read from a file takes its text, font and frame
// through a control of no window, and the window, its place and the picture follow then, as
// they were at the read. The editor shows the text at its view's
// zoom (editorZoom); the stored text is always at zoom 1. Every operation talks to the editor's
// control and runs on the thread that owns the program's windows.
//
// The callers' protocol (text tools, select tool) is kept in editState and resizeMode, members
// of Graphic: editState 0 busy, 1 a fixed box, 2 a box that grows as it is typed; resizeMode 0
// none, 1 a scaling resize, 2 a re-flowing one.

#include "canvas/graphics/Graphic.h"

#include <QString>
#include <functional>

class CAutoRichEditCtrl;
class LxDocArchiver;
class LxDocUNArchiver;

class TextGraphic : public Graphic {
public:
    TextGraphic(float x, float y, float width, float height);
    // A box at (5, 5, 5, 5), as the archive and MyNew make it.
    TextGraphic();
    ~TextGraphic() override;

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // Draws the picture of the text, centred on the origin; nothing while the editor is open.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // Lays the editor's content out once and turns it into the picture (image).
    void GenerateImage() override;
    // Loads RTF into the editor's control; rtfText stays as it is.
    void SetRTFString(QString rtf) override;
    // The editor control's plain text.
    void InputText(QString text) override;
    // The frame spanned by the two corners of the creating drag.
    void Creation(PointF start, PointF end) override;
    // 1 inside GetOriginOutlineRect (left and top edges included), else 0.
    int HitTestReally(PointF local) override;
    // The handle drag of every graphic with the text's own smallest size and aspect rule.
    void Resize(PointF p, int handle) override;

    // Ends an edit: hides the editor and stores its content at zoom 1 in rtfText.
    void SaveBaseRicheditRtf();
    // Loads rtfText into the editor with every size multiplied by zoom (editorZoom is the
    // caller's to set).
    void ZoomInOutRitchedit(float zoom);
    // After a scaling resize: the sizes follow the frame's width against renderedWidth.
    void ResizeRichedit();
    // minExtent: the largest formatting width per point of any character.
    void CalculateMiniWidth();
    void SetIsFirstInsert(bool first) { firstInsert = first; }
    bool IsFirstInsert() const { return firstInsert; }

    // The editor's sizing of a growing box: the text measured on one line, and the box
    // widened to the sum of its line ends.
    void InitialTextRectCallback();
    void UpdateTextRectCallback();

    // Makes the editor window (the editor slot asks); a box read since gets what the read left
    // to it: the stored text in the control, the window over the frame read, the picture.
    void MakeEditor();
    // Makes the editor of every text box in the tree that has none yet: for graphics that are
    // drawn off the UI thread before the UI thread draws them (a shared page's picture).
    static void MakeEditorsIn(Graphic& tree);

    // Draws the runs collected from the text's layout into the picture; only the layout's
    // enumeration calls it, at the end of the layout.
    void DrawImage();

    // The family a run of the face is drawn in: the face, or "Arial" when no font of that
    // face exists.
    static QString RunFontFamily(const QString& faceName);

    bool firstInsert = false; // the next picture takes the frame height from the laid-out text
    float pictureScale = 1.0f; // drawing scale of a size-limited box
    int32_t limitedSize = 0; // 1: the editor stays within maxWidth x maxHeight
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    int32_t callerValue1 = 0; // the callers'; the library never reads them
    int32_t callerValue2 = 0;
    int32_t limitReached = 0; // a growing, size-limited box reached maxWidth
    QString rtfSnapshot; // the editor's content while a picture is made

protected:
    // The steps of reading a text box that the kinds share, in decode's order.
    void LoadStoredText(LxDocUNArchiver& unarchiver);
    void PlaceEditorOverFrame();
    void MarkFirstInsertForOtherPlatforms();
    // The font members of graphicData from the format of the whole text.
    void ReadTextFormat(CAutoRichEditCtrl& rich);
    // Reads the stored text as the editor's control takes it, in a control of no window: the
    // font members from it, the editor and picture left for later (MakeEditor). The text as
    // the control gives it back.
    QString ReadTextWithoutEditor(LxDocUNArchiver& unarchiver);
    // The editor's control set up as the kind wants it, for the editor and for reading: a web
    // link's control turns addresses into links as they are typed.
    void ConfigureControl(CAutoRichEditCtrl& rich) const;
    bool detectsLinks_ = false;
    // Where the kind's read puts the editor's window before the picture is made.
    virtual void PlaceEditorAsRead() { PlaceEditorOverFrame(); }
    // The voting kinds read their own attributes here, right after the common ones.
    virtual void DecodeOwnAttributes(LxDocUNArchiver&) { }
    // class_id, the element as the document's root, the common children and the text; the
    // kind's own attributes are written before.
    void EncodeTextPayload(LxDocArchiver& archiver, const char* classId);
    // The copy of Clone; the voting kinds leave editorZoom out and copy their own members.
    void CopyTextInto(TextGraphic* copy, bool withZoom);

    SizeF ResizeMinimumOfKind() override;
    bool KeepsAspectWhileResized() override;
    void HoldResizeMinimum(float w, float h, float& nw, float& nh, PointF& p) override;

private:
    // Rewrites every character's size, one by one: newSize takes and gives whole points.
    void RewriteFontSizes(const std::function<int(int)>& newSize);
    void FinishReading();
    // The indents read for the whole text given to every paragraph, as a picture is made.
    static void SpreadWholeTextIndents(CAutoRichEditCtrl& rich);
    void SoftLineEndSpaces();
    void DoubleEditorHeight();

    SizeF textMinimum_; // of the resize drag in progress
    // A box read without its editor: the text for its control, and its frame at the read.
    bool readPending_ = false;
    QString readText_;
    RectF readFrame_;
};
