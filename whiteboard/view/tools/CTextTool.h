#pragma once
// The text tool: a press places a formatted-text box on the page, a drag gives it its frame (a
// click or a drag under 15 units gives a box that grows with its text), and the release opens
// the box's in-place rich-text editor over it in the current template's font, with the
// placeholder "Insert Text" selected. The editor stays open after the release; the tool's next
// press closes it, storing the text and recording the new box as one undo step "Text", or
// throwing the box away when it is empty or still holds the untouched placeholder.
//
// While a box's editor is open the box carries the editing mark (Graphic::inPlaceEditing), so
// that it offers no rotate handle; the mark is a flag of its own and a rotate lock set meanwhile
// outlives the edit.

#include "whiteboard/view/tools/CTool.h"

#include <QString>

class TextGraphic;
class ToolHost;

class CTextTool : public CTool {
public:
    explicit CTextTool(ToolHost& host);

    // Always takes the press.
    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }

    // Closes the editor this tool left open as its next press does; nothing when none is open.
    // The program's finish-editing step calls it before commands that need the edit ended.
    void EndEditing(CQuorNoteView* view);

    // The editor of a box already on the page, for the select tool's double click and its next
    // press. BeginEdit records the text before editing for undo, shows the box unrotated while
    // it is edited and gives the editor the keyboard with all its text selected; false, and
    // nothing done, when the box's editor is open already or its rotation is locked. EndEdit
    // stores the edited text, gives the box its angle back and returns the text: an empty one
    // leaves the box for the caller to delete (one undo step "Delete").
    bool BeginEdit(CQuorNoteView* view, TextGraphic* text);
    QString EndEdit(CQuorNoteView* view, TextGraphic* text);
    // The editor of a box whose edit another tool began shown over it with the keyboard and all
    // its text selected; the view's box in edit is then the given one, until EditorClosed.
    static void ShowEditor(CQuorNoteView* view, TextGraphic* text);
    static void EditorClosed(CQuorNoteView* view);

    TextGraphic* graphic = nullptr; // the box of the gesture in progress
    TextGraphic* editing = nullptr; // the box whose editor this tool left open

protected:
    // A new box at the page point, of no size yet.
    virtual TextGraphic* NewBox(float x, float y);

private:
    // The box made by a click takes the size of its text.
    void SizeToText(TextGraphic& box);
    // The box goes without an undo record, and with it the selection.
    void Discard(TextGraphic& box);
    void ForgetEditing(CQuorNoteView* view);

    ToolHost& host_;
    CQuorNoteView* editingView_ = nullptr; // the view the editor was opened in
};
