// CQuorNoteView: delete, copy, cut, paste and clone over the program's and the desktop's
// clipboard.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardFormats.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ClipboardGraphics.h"
#include "whiteboard/view/view/QuestionChoiceLabel.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

QString MenuText(const char16_t* key)
{
    return QString::fromUtf16(zynGetString(u"MenuString", key, key));
}

// PrepareTextCopy casts whatever passes this test to TextGraphic, so a type added here must derive
// from it.
bool IsTextLike(const Graphic* g)
{
    return g->type == GRAPHIC_TEXT || g->type == GRAPHIC_WEB_LINK || g->type == GRAPHIC_AUDIO
        || g->type == GRAPHIC_VOTING_QUESTION || g->type == GRAPHIC_VOTING_CHOICE;
}

// A graphic that copy, cut and clone leave on the page.
bool IsUncopyable(const Graphic* g)
{
    // OnEditCut filters the selection with this same test, so an object that was not copied is not
    // deleted either.
    return g->type == GRAPHIC_DOCCAM || g->lockItem.moveLocked;
}

// A copy's text at zoom 1, its editor content stored.
void PrepareTextCopy(Graphic* copy)
{
    // Callers pass any graphic; other types come back untouched.
    if (!IsTextLike(copy))
        return;
    copy->editorZoom = 1.0f;
    // The zoom is set before this, so the content is stored at zoom 1. A copy without an editor
    // has nothing to store.
    if (copy->editor)
        static_cast<TextGraphic*>(copy)->SaveBaseRicheditRtf();
}

// A copy on no page and under no parent.
std::unique_ptr<Graphic> DetachedCopy(Graphic& g)
{
    // The clipboard list can outlive the page it was filled from, so a copy must not keep pointers
    // to that page or to a parent. The caller owns the result.
    std::unique_ptr<Graphic> copy(g.Clone());
    copy->SetSuperGraphic(nullptr);
    copy->canvas = nullptr;
    copy->SetCanvas();
    PrepareTextCopy(copy.get());
    return copy;
}

// The copy drawn on white, its outline filling the picture, for other programs.
QImage PictureOf(Graphic& copy, Canvas& page)
{
    // The copy is lent the page just for the drawing and is detached again before returning.
    copy.canvas = &page;
    copy.SetCanvas();
    const paint::RectF outline = copy.GetOriginOutlineRect();
    // At least one pixel each way: an outline 0.4 wide truncates to 0 and still gives a picture 1
    // wide.
    const int width = std::max(1, int(outline.Width));
    const int height = std::max(1, int(outline.Height));
    paint::Bitmap picture(width, height);
    {
        // The inner block ends the drawing surface before the picture is read out below.
        paint::Graphics surface(&picture);
        surface.FillRectangle(
            paint::SolidBrush(paint::Color(0xFFFFFFFF)), paint::RectF(-1, -1, width + 1, height + 1));
        // The outline lies centred on the frame.
        const float left = copy.frame.X - (outline.Width - copy.frame.Width) * 0.5f;
        const float top = copy.frame.Y - (outline.Height - copy.frame.Height) * 0.5f;
        // With a frame at X 100, 50 wide, and an outline 60 wide, left is 100 - 5 = 95: the
        // outline starts at pixel 0 and the frame at pixel 5.
        copy.DrawEx(surface, page.size.Width, page.size.Height, -left, -top);
    }
    copy.canvas = nullptr;
    copy.SetCanvas();
    return picture.ToQImage();
}

// Counts direct children of the root only; one inside a group is not found.
int CountOfType(Canvas& page, int type)
{
    const auto& children = page.rootGraphic->subgraphics;
    return int(std::count_if(
        children.begin(), children.end(), [type](const Graphic* g) { return g->type == type; }));
}

// The list's choices get 0, 1, 2 ... in the order of their old indices (the later one first on
// a tie; indices above 10 are never picked).
void RenumberCopiedChoices(std::vector<std::unique_ptr<Graphic>>& list)
{
    std::vector<VotingChoiceGraphic*> choices;
    for (auto& g : list) {
        if (g->type == GRAPHIC_VOTING_CHOICE)
            choices.push_back(static_cast<VotingChoiceGraphic*>(g.get()));
    }
    std::vector<bool> done(choices.size(), false);
    // Each pass gives its own number to the smallest index not yet done. Indices 3, 1, 5 become 1,
    // 0, 2: pass 0 picks the 1, pass 1 the 3, pass 2 the 5. The done marks keep a choice that has
    // its new number from being picked again.
    for (size_t pass = 0; pass < choices.size(); ++pass) {
        int best = -1;
        int smallest = 11;
        for (size_t i = 0; i < choices.size(); ++i) {
            const int index = choices[i]->choiceIndex;
            if (!done[i] && index >= int(pass) && index <= smallest) {
                smallest = index;
                best = int(i);
            }
        }
        if (best < 0)
            return;
        done[size_t(best)] = true;
        choices[size_t(best)]->choiceIndex = static_cast<signed char>(pass);
    }
}

} // namespace

// Renames the newest undo step only if it is not the one that was on top earlier, so an edit that
// recorded nothing leaves an older step's caption alone. The earlier pointer is compared and never
// followed; null stands for a history that was empty, so the very first step is renamed too.
void CQuorNoteView::LabelStepMadeSince(const CUndoData* before, const QString& caption)
{
    CUndoList& history = document_->lxDocument->undoList;
    if (!history.IsUndoEmpty() && history.GetTopUndoData() != before)
        history.SetUndoTip(caption);
}

// Removes the selected graphics as one undo step. The lock and infinite clone tests look at the
// first selected graphic alone and speak for the whole selection; force skips them. With nothing
// selected, the observers and the host are still told.
void CQuorNoteView::OnEditDelete(int force)
{
    if (!HasPages() || !page)
        return;
    if (!SelectedGraphics.empty()) {
        Graphic* first = SelectedGraphics.front();
        if (!force && (first->lockItem.locked || first->infiniteClone))
            return;
        if (!first->GetSuperGraphic())
            return;
        UndoContext& undo = document_->undoContext;
        const bool clientPage = IsSharedClientPage(undo, page);
        // On a shared client page the first child of the root stays, even when it is selected.
        Graphic* sharedPicture = clientPage && !page->rootGraphic->subgraphics.empty()
            ? page->rootGraphic->subgraphics.front()
            : nullptr;
        // Opens the step that the removals below are added to, until addToOpenStep is cleared
        // after the loop.
        BeginUndoDataSet(undo, page, MenuText(u"Delete"));
        bool questionDeleted = false;
        bool choiceDeleted = false;
        for (Graphic* g : SelectedGraphics) {
            if (g == sharedPicture)
                continue;
            // A two-answer question keeps its two answers.
            if (g->type == GRAPHIC_VOTING_CHOICE && page->votingTable.hasAnswer == 0)
                continue;
            questionDeleted |= g->type == GRAPHIC_VOTING_QUESTION;
            choiceDeleted |= g->type == GRAPHIC_VOTING_CHOICE;
            if (g->type == GRAPHIC_VIDEO)
                host_.VideoDeleted(g);
            // The search starts at the graphic itself, so a camera inside a selected group is
            // paused as well before it leaves the page.
            if (Graphic* camera = g->FindDoccamGraphic())
                static_cast<DoCamGraphic*>(camera)->Pause();
            Graphic* parent = g->GetSuperGraphic();
            if (!parent)
                continue;
            // The position among the parent's children goes into the undo step along with the
            // graphic. It has to be taken from the removal, as it cannot be found afterwards.
            const int index = parent->RemoveGraphics(g);
            if (g->type == GRAPHIC_PATH && static_cast<ShapeGraphic*>(g)->IsForRangeSelect()) {
                delete g; // the OCR range rectangle is no object of the page
                continue;
            }
            if (clientPage) {
                delete g; // no step holds what goes from a client page
                continue;
            }
            g->canvas = page;
            // From here the undo step holds the graphic, so it must not be deleted in this loop,
            // unlike in the two cases above.
            RecordUndoRemove(undo, g, index);
        }
        // Losing the question resets the marks as a whole, so the choices are renumbered only when
        // the question stays.
        if (questionDeleted)
            ResetQuestionMarks();
        else if (choiceDeleted)
            RenumberChoices();
        if (questionDeleted || choiceDeleted)
            host_.VotePageChanged(this);
        undo.addToOpenStep = 0;
        // The selection still points at graphics that have left the page, some of them deleted. It
        // is emptied before the observers below are told, since painting walks the selection.
        EmptySelection();
    }
    page->rootGraphic->subjectDidChanged();
    host_.PageObjectsChanged(this);
}

// Fills two places: ClipboardGraphics with detached copies for pasting here, and the desktop
// clipboard with their archive text and a picture. Copying with nothing selected empties the
// desktop clipboard.
void CQuorNoteView::OnEditCopy()
{
    if (!HasPages() || !page)
        return;
    Clipboard& clipboard = host_.DesktopClipboard();
    if (SelectedGraphics.empty()) {
        if (clipboard.Write({}))
            ClipboardGraphicsText.clear();
        return;
    }
    if (SelectedGraphics.front()->infiniteClone)
        return;
    ClipboardGraphics.clear();
    for (Graphic* g : SelectedGraphics) {
        if (!IsUncopyable(g))
            ClipboardGraphics.push_back(DetachedCopy(*g));
    }
    // With nothing copyable the desktop clipboard keeps its content, while the list is now empty.
    // OnEditPaste tests for an empty list and then reads the text again.
    if (ClipboardGraphics.empty())
        return;
    ClipboardContent content;
    // The text is also the mark by which OnEditPaste knows the clipboard still holds these very
    // copies.
    const QByteArray text = ClipboardArchiveText(ClipboardGraphics);
    content.formats[RegisterClipboardFormatW(QString::fromLatin1(kGraphicClipboardFormat))] = text;
    // Other programs get a picture of the first copied graphic only, however many were selected.
    content.picture = PictureOf(*ClipboardGraphics.front(), *page);
    // Without the desktop clipboard the copies still paste within this program.
    ClipboardGraphicsText = clipboard.Write(content) ? text : QByteArray();
}

// Copies the selection and then deletes it, so both steps must see the same selection. With
// nothing selected it empties the desktop clipboard, removes nothing and relabels no step.
void CQuorNoteView::OnEditCut()
{
    if (!SelectedGraphics.empty()) {
        Graphic* first = SelectedGraphics.front();
        if (first->lockItem.locked || !first->GetSuperGraphic() || first->infiniteClone)
            return;
        // What cannot be copied stays on the page rather than going uncopied.
        std::erase_if(SelectedGraphics, IsUncopyable);
        if (SelectedGraphics.empty())
            return;
    }
    if (!HasPages() || !page)
        return;
    CUndoList& history = document_->lxDocument->undoList;
    // Remembered before the delete, so that the step the delete records can be told from older
    // ones and be captioned as a cut.
    const CUndoData* before = history.IsUndoEmpty() ? nullptr : history.GetTopUndoData();
    ClipboardGraphics.clear();
    OnEditCopy();
    OnEditDelete(0);
    LabelStepMadeSince(before, MenuText(u"Cut"));
    host_.PageObjectsChanged(this);
}

// Goes through the clipboard, so cloning replaces what was copied before. Mode 1 makes the paste
// lay the copies beside their originals.
void CQuorNoteView::OnEditClone()
{
    if (SelectedGraphics.empty() || SelectedGraphics.front()->lockItem.moveLocked)
        return;
    if (!HasPages() || !page)
        return;
    CUndoList& history = document_->lxDocument->undoList;
    const CUndoData* before = history.IsUndoEmpty() ? nullptr : history.GetTopUndoData();
    OnEditCopy();
    OnEditPaste(1);
    LabelStepMadeSince(before, MenuText(u"Clone"));
}

// Prefers the whiteboard's own format, then a picture, then text. A shared client page takes a
// paste only where remote annotation is allowed for the page's network.
void CQuorNoteView::OnEditPaste(int cloneMode)
{
    if (!document_ || !document_->lxDocument)
        return;
    if (page && IsSharedClientPage(document_->undoContext, page)
        && !host_.RemoteAnnotationAllowed(document_->lxDocument->GetNetwork(pageIndex)))
        return;
    if (!HasPages() || !page)
        return;
    ClipboardContent content;
    const bool opened = host_.DesktopClipboard().Read(content);
    const UINT format = RegisterClipboardFormatW(QString::fromLatin1(kGraphicClipboardFormat));
    if (!opened || !content.Has(format)) {
        // The picture is tried first, and text only if that fails, so a clipboard holding both
        // gives one object.
        if (PasteClipboardBitmap() || PasteClipboardText())
            host_.BringMainFrameToFront();
        return;
    }
    const QByteArray& text = content.formats[format];
    if (text != ClipboardGraphicsText || ClipboardGraphics.empty()) {
        // Copied by another copy of the program: outside input, read whole or not at all.
        std::vector<std::unique_ptr<Graphic>> copies;
        // The graphics are read into a separate list, so a failed read leaves the earlier copies
        // and their text as they were.
        if (!ReadClipboardArchive(std::string_view(text.constData(), size_t(text.size())), page, copies)) {
            host_.BringMainFrameToFront();
            return;
        }
        ClipboardGraphics = std::move(copies);
        // Kept together with the list, so pasting the same content again uses the copies without
        // parsing the text anew.
        ClipboardGraphicsText = text;
    }
    PasteGraphics(cloneMode);
    host_.PageObjectsChanged(this);
    host_.BringMainFrameToFront();
}

// Puts a clone of each listed graphic on the page, all in one undo step. The list itself stays, so
// it can be pasted again.
void CQuorNoteView::PasteGraphics(int cloneMode)
{
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(undo, page, MenuText(u"Paste"));
    // The top-left corner of the whole group, from which each copy's shift is measured.
    float minX = 9999, minY = 9999;
    for (const auto& g : ClipboardGraphics) {
        minX = std::min(minX, g->frame.X);
        minY = std::min(minY, g->frame.Y);
    }
    const SIZE offset = page->GetInsertedGraphicOffset();
    // The offset was read just before, so this paste uses the present one and the next gets a new
    // one. It moves on only when it decides the place: not for clones, nor when a context menu
    // point is set.
    if (contextMenuPoint.x == -1 && !cloneMode)
        page->AddInsertedGraphicOffset();
    const bool listQuestion = std::any_of(ClipboardGraphics.begin(), ClipboardGraphics.end(),
        [](const auto& g) { return g->type == GRAPHIC_VOTING_QUESTION; });
    // Taken before the loop, because a question pasted on the way would change the answer for the
    // choices after it.
    const bool pageQuestion = CountOfType(*page, GRAPHIC_VOTING_QUESTION) > 0;
    RenumberCopiedChoices(ClipboardGraphics);
    // Also fixed before the loop: new indices count on from the choices that were there at the
    // start, while the count inside the loop grows with each one added.
    const int initialChoices = CountOfType(*page, GRAPHIC_VOTING_CHOICE);
    const int allowedChoices = page->votingTable.hasAnswer == 0 ? 2 : 6;
    for (const auto& g : ClipboardGraphics) {
        const int choices = CountOfType(*page, GRAPHIC_VOTING_CHOICE);
        const bool isQuestion = g->type == GRAPHIC_VOTING_QUESTION;
        const bool isChoice = g->type == GRAPHIC_VOTING_CHOICE;
        int choiceIndex = 0;
        if (isQuestion && listQuestion && pageQuestion) {
            host_.ShowTopmostMessage(QString::fromUtf16(zynGetString(u"ToolBarDialog",
                u"One page should have only one question.", u"One page should have only one question.")));
            continue;
        }
        if (isChoice) {
            choiceIndex = static_cast<VotingChoiceGraphic*>(g.get())->choiceIndex;
            // Choices go in when exactly one side has a question: the list brings it or the page
            // has it. If both do, the copied question is refused and its choices with it.
            const bool questionThere = listQuestion ? !pageQuestion : pageQuestion;
            // With 2 choices on a page that allows 6, copied index 3 gives 3 + 2 + 1 = 6 and goes
            // in, while index 4 gives 7 and is skipped. A two-answer page without choices takes
            // indices 0 and 1.
            if (!questionThere || choices >= allowedChoices
                || choiceIndex + initialChoices + 1 > allowedChoices)
                continue;
        }
        Graphic* copy = g->Clone();
        PrepareTextCopy(copy);
        if (isQuestion)
            static_cast<VotingQuestionGraphic*>(copy)->questionLinked = 1;
        if (isChoice)
            static_cast<VotingChoiceGraphic*>(copy)->choiceLinked = 1;
        page->rootGraphic->AddSubgraphic(copy);
        if (isQuestion) {
            page->votingTable.kind = 2;
            // A question arriving on a page without choices starts with a blank answer table;
            // choices already there keep their answers.
            if (choices == 0) {
                page->votingTable.choiceCount = 0;
                for (QString& answer : page->votingTable.answers)
                    answer.clear();
            }
        }
        if (isChoice) {
            page->votingTable.kind = 2;
            // The count was taken before this copy was added, hence the 1.
            page->votingTable.choiceCount = static_cast<signed char>(choices + 1);
            const int newIndex = choiceIndex + initialChoices;
            if (newIndex <= 5)
                SetQuestionChoiceLabel(
                    static_cast<VotingChoiceGraphic*>(copy), newIndex, ChoiceUndo::NotRecorded, undo);
        }
        if (isQuestion || isChoice)
            host_.VotePageChanged(this);
        // One shift for the whole group keeps its layout: frames at X 100 and 160 with a target of
        // 30 both move by -70, to 30 and 90. Clones move 20 right and down from their originals.
        if (cloneMode)
            copy->Offset(20, 20);
        else if (contextMenuPoint.x != -1)
            copy->Offset(float(contextMenuPoint.x) - minX, float(contextMenuPoint.y) - minY);
        else
            copy->Offset(float(offset.cx) - minX, float(offset.cy) - minY);
        // Recorded after the shift, so the graphic is already at its final place.
        RecordUndoCreate(undo, copy, QString());
    }
    undo.addToOpenStep = 0;
}

// Returns false when there is no page, no readable clipboard or no picture, and the caller then
// tries text.
bool CQuorNoteView::PasteClipboardBitmap()
{
    // A clipboard that cannot be opened leaves the text its turn.
    ClipboardContent content;
    if (!HasPages() || !page || !host_.DesktopClipboard().Read(content) || content.picture.isNull())
        return false;
    std::unique_ptr<paint::Bitmap> picture = paint::Bitmap::FromQImage(content.picture);
    if (!picture)
        return false;
    const QImage& image = content.picture;
    // The graphic takes the picture over from the smart pointer. One image pixel becomes one page
    // unit, with the corner at 10, 10.
    auto* graphic = new ImageGraphic(10, 10, float(image.width()), float(image.height()), picture.release());
    page->rootGraphic->AddSubgraphic(graphic);
    RecordUndoCreate(document_->undoContext, graphic, QStringLiteral("Create Image"));
    host_.PageObjectsChanged(this);
    return true;
}

// Reads the clipboard afresh instead of relying on what the picture attempt read.
bool CQuorNoteView::PasteClipboardText()
{
    ClipboardContent content;
    if (!page || !host_.DesktopClipboard().Read(content) || !content.hasText)
        return false;
    AddTextBox(content.text, POINT{10, 10});
    return true;
}

// Shared by pasted and dropped text; callers make sure there is a page. The point is in page
// coordinates.
void CQuorNoteView::AddTextBox(const QString& text, POINT at)
{
    auto* graphic = new TextGraphic(float(at.x), float(at.y), 100, 100);
    page->rootGraphic->AddSubgraphic(graphic);
    graphic->InputText(text);
    // Set before the content is stored and the image generated, so that both follow the page's
    // present zoom.
    graphic->editorZoom = page->scaleX;
    graphic->SaveBaseRicheditRtf();
    graphic->GenerateImage();
    RecordUndoCreate(document_->undoContext, graphic, QStringLiteral("Create Text"));
    host_.PageObjectsChanged(this);
}
