// CQuorNoteView: sounds, links and infinite cloners attached to the selection, rotation steps,
// and the timer that paces the videos.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>

namespace {

// Attaches sounds, links and infinite cloning to the selected graphics, removes them again, turns
// the selection, and drives the videos from the view's timer. The editing commands share one
// pattern: leave if nothing is selected, open an undo step on the first graphic's canvas, record
// and change each graphic in turn, clear the flag that adds to the open step, and tell the host.
// The sound and link commands first fill dialog values held by the host and read them back once
// the dialog is accepted. OnTimer stands apart: it looks through the media graphics of the
// document's pages for the video that owns the timer.
bool IsFlashVideo(const Graphic* g)
{
    return g->type == GRAPHIC_VIDEO
        && static_cast<const VideoGraphic*>(g)->GetVideoFileType() == VIDEO_FILE_SWF;
}

// Tells FreeSoundPlayer whether an idle player is left alone (Playing) or freed as well (Any).
enum class Players { Playing, Any };

void FreeSoundPlayer(Graphic& g, Players which)
{
    if (!g.soundPlayer || (which == Players::Playing && !g.soundPlayer->IsPlaying()))
        return;
    // The player is shut down before it is deleted, and the pointer is cleared so that a later
    // call finds no player instead of a freed one.
    g.soundPlayer->Stop();
    g.soundPlayer->Close();
    g.soundPlayer->Exit();
    delete g.soundPlayer;
    g.soundPlayer = nullptr;
}

// The caption of a sound or link box takes the dialog's title; the box keeps it as its text.
void SetBoxTitle(Graphic& g, const QString& title)
{
    // Without an editor there is nowhere to put the title, and the graphic stays as it is.
    if (!g.editor)
        return;
    g.InputText(title);
    g.rtfText = g.editor->richEdit.GetRTF();
}

int StepTurn(float angle, int amount)
{
    // Adding 360 keeps the left turns positive: 30 - 45 + 360 gives 345, and 350 + 45 + 360 = 755
    // wraps to 35. The cast drops any fraction of a degree.
    return int(angle + float(amount) + 360) % 360;
}

// Has the same signature as StepTurn, so that TurnSelection can set an absolute angle as well; the
// current angle is ignored.
int SetTurn(float, int angle)
{
    return angle;
}

constexpr uint64_t kTicksPerSecond = 10'000'000; // the readers count in 100 ns

} // namespace

// Grows the frame to at least the given width and height and never shrinks it: 30 by 10 with a
// least of 24 becomes 30 by 24. Lines are left alone. Callers ask for 24 when the graphic has only
// a sound or only a link, and 48 when it has both.
void CQuorNoteView::MakeRoomForBadges(Graphic& g, float least)
{
    if (g.type == GRAPHIC_LINE)
        return;
    paint::RectF box = g.frame;
    box.Width = std::max(box.Width, least);
    box.Height = std::max(box.Height, least);
    g.SetFrame(box);
}

void CQuorNoteView::OnEditSound()
{
    if (SelectedGraphics.empty())
        return;
    SoundDialogValues& dialog = host_.SoundDialogShared();
    Graphic* first = SelectedGraphics.front();
    // The dialog opens with the first graphic's sound and mode; what it returns goes to the whole
    // selection.
    dialog.path = first->graphicData.embeddedAudioURL;
    dialog.mode = first->soundMode;
    // The dialog runs the program's messages: the selection may be gone when it returns.
    if (!host_.RunSoundDialog() || SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    // The canvas is taken from the selection as it is now, not from the pointer read before the
    // dialog ran, which may no longer be valid.
    BeginUndoDataSet(
        undo, SelectedGraphics.front()->canvas, LocalText(u"CUndoTip", u"InsertSound", u"Insert Sound"));
    for (Graphic* g : SelectedGraphics) {
        if (IsFlashVideo(g))
            continue;
        if (!page)
            break;
        // A first sound is recorded once its path is in the graphic. A replacement is recorded
        // while the graphic still holds the old path, with the new one passed alongside.
        if (g->graphicData.embeddedAudioURL.isEmpty()) {
            g->graphicData.embeddedAudioURL = dialog.path;
            RecordUndoAudio(undo, g);
        } else {
            RecordUndoChangeAudio(undo, g, dialog.path);
            g->graphicData.embeddedAudioURL = dialog.path;
        }
        MakeRoomForBadges(*g, g->graphicData.linkURL.isEmpty() ? 24.0f : 48.0f);
        // Only a player that is sounding is stopped and freed here.
        FreeSoundPlayer(*g, Players::Playing);
        g->soundMode = dialog.mode;
        if (g->type == GRAPHIC_AUDIO)
            SetBoxTitle(*g, dialog.title);
        g->GenerateImage();
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnRemoveSound()
{
    if (SelectedGraphics.empty())
        return;
    // A sound box exists for its sound, so removing that deletes the selection through the
    // ordinary delete command, which does its own work instead of the undo step below.
    if (SelectedGraphics.front()->type == GRAPHIC_AUDIO) {
        OnEditDelete(0);
        return;
    }
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(
        undo, SelectedGraphics.front()->canvas, LocalText(u"CUndoTip", u"RemoveSound", u"Remove Sound"));
    for (Graphic* g : SelectedGraphics) {
        // The record's undo would give a graphic without a sound an empty one, and room for it.
        if (g->graphicData.embeddedAudioURL.isEmpty())
            continue;
        // Recorded before the path is cleared, while the graphic still has it.
        RecordUndoAudio(undo, g);
        g->graphicData.embeddedAudioURL.clear();
        // The sound is gone, so even an idle player is freed.
        FreeSoundPlayer(*g, Players::Any);
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnEditLink()
{
    if (SelectedGraphics.empty())
        return;
    LinkDialogValues& dialog = host_.LinkDialogShared();
    dialog.url = SelectedGraphics.front()->graphicData.linkURL;
    // The dialog values are shared between runs; without this, a graphic that has no link would be
    // offered the title left from an earlier one.
    if (dialog.url.isEmpty())
        dialog.title.clear();
    if (!host_.RunLinkDialog() || SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(
        undo, SelectedGraphics.front()->canvas, LocalText(u"AudioDialog", u"Insert Link", u"Insert Link"));
    for (Graphic* g : SelectedGraphics) {
        if (!page)
            break;
        g->graphicData.linkURL = dialog.url;
        // The graphic already holds the new link when it is recorded, whereas OnRemoveLink records
        // before it clears the link.
        RecordUndoWebLink(undo, g);
        MakeRoomForBadges(*g, g->graphicData.embeddedAudioURL.isEmpty() ? 24.0f : 48.0f);
        g->subjectDidChanged();
        if (g->type == GRAPHIC_WEB_LINK) {
            SetBoxTitle(*g, dialog.title);
            g->GenerateImage();
        }
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnRemoveLink()
{
    if (SelectedGraphics.empty())
        return;
    if (SelectedGraphics.front()->type == GRAPHIC_WEB_LINK) {
        OnEditDelete(0);
        return;
    }
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(
        undo, SelectedGraphics.front()->canvas, LocalText(u"AudioDialog", u"Remove Link", u"Remove Link"));
    for (Graphic* g : SelectedGraphics) {
        RecordUndoWebLink(undo, g);
        g->graphicData.linkURL.clear();
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::SetInfiniteCloneOn()
{
    if (SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(undo, SelectedGraphics.front()->canvas,
        LocalText(u"CUndoTip", u"Infinite Clone On", u"Infinite Clone On"));
    for (Graphic* g : SelectedGraphics) {
        // Flash videos, locked graphics, document camera pictures and voting questions cannot
        // become cloners. Those that already are get no second undo record.
        if (IsFlashVideo(g) || g->lockItem.locked || g->type == GRAPHIC_DOCCAM
            || g->type == GRAPHIC_VOTING_QUESTION || g->infiniteClone)
            continue;
        RecordUndoInfiniteClone(undo, g);
        g->infiniteClone = 1;
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.RefreshPropertyPanel(SelectedGraphics.size());
}

void CQuorNoteView::SetInfiniteCloneOff()
{
    if (SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(undo, SelectedGraphics.front()->canvas,
        LocalText(u"CUndoTip", u"Infinite Clone Off", u"Infinite Clone Off"));
    for (Graphic* g : SelectedGraphics) {
        if (!g->infiniteClone)
            continue;
        RecordUndoInfiniteClone(undo, g);
        g->infiniteClone = 0;
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.RefreshPropertyPanel(SelectedGraphics.size());
}

// Shared by the rotation steps and the absolute angle: turn receives the current angle and the
// amount and returns the new one. The old angle is recorded before it is replaced.
void CQuorNoteView::TurnSelection(
    int (*turn)(float angle, int amount), int amount, const QString& caption, Cloners cloners)
{
    if (SelectedGraphics.empty())
        return;
    UndoContext& undo = document_->undoContext;
    BeginUndoDataSet(undo, SelectedGraphics.front()->canvas, caption);
    for (Graphic* g : SelectedGraphics) {
        if (cloners == Cloners::Skipped && g->infiniteClone)
            continue;
        const float angle = g->graphicData.angle;
        RecordUndoRotate(undo, g, angle);
        g->SetAngle(float(turn(angle, amount)));
        g->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnRotateLeft45()
{
    TurnSelection(
        StepTurn, -45, LocalText(u"MenuString", u"Rotate Left 45", u"Rotate Left 45°"), Cloners::Included);
}

void CQuorNoteView::OnRotateLeft90()
{
    TurnSelection(
        StepTurn, -90, LocalText(u"MenuString", u"Rotate Left 90", u"Rotate Left 90°"), Cloners::Included);
}

void CQuorNoteView::OnRotateRight45()
{
    TurnSelection(
        StepTurn, 45, LocalText(u"MenuString", u"Rotate Right 45", u"Rotate Right 45°"), Cloners::Included);
}

void CQuorNoteView::OnRotateRight90()
{
    TurnSelection(
        StepTurn, 90, LocalText(u"MenuString", u"Rotate Right 90", u"Rotate Right 90°"), Cloners::Included);
}

void CQuorNoteView::SetSelectionAngle(int angle)
{
    // Unlike the 45 and 90 degree steps, setting an angle passes over infinite cloners.
    TurnSelection(SetTurn, angle, LocalText(u"CMenuDialog", u"Rotate", u"Rotate"), Cloners::Skipped);
}

void CQuorNoteView::OnTimer(UINT_PTR id)
{
    if (!document_ || !document_->lxDocument)
        return;
    LxDocument& pages = *document_->lxDocument;
    // The search covers the pages of the document, not just the current one, so a video elsewhere
    // still gets its timer events.
    for (int i = 0; i < pages.count; ++i) {
        Canvas* shown = pages.GetCanvas(i);
        if (!shown)
            continue;
        for (Graphic* g : shown->mediaGraphics) {
            if (g->type != GRAPHIC_VIDEO)
                continue;
            auto* video = static_cast<VideoGraphic*>(g);
            // Timer ids tell the videos apart; everything below runs only for the video this timer
            // belongs to.
            if (id != video->timerId)
                continue;
            video->aviPlayer.OnTimerEvent(UINT(id));
            // The clip's frame went into the item's picture: the views show it.
            if (video->GetVideoFileType() == VIDEO_FILE_AVI && video->aviPlayer.IsOpened())
                video->subjectDidChanged();
            // The picture's reader is brought back to the sound's when it falls a second behind.
            if (video->GetVideoFileType() != VIDEO_FILE_WMV || id != video->painter.GetTimerID()
                || !video->audioReader.IsPlaying())
                continue;
            const uint64_t sound = video->audioReader.GetTimeElapsed();
            const uint64_t picture = video->videoReader.GetTimeElapsed();
            // Before a reader's first sample its time is no position to seek to.
            if (sound == CWMReader::kNoSampleYet || picture == CWMReader::kNoSampleYet)
                continue;
            // Whole seconds are compared. With sound at 25,000,000 ticks and picture at
            // 19,000,000, 2 >= 1 + 1 holds and the picture restarts at the sound's position; at
            // 29,000,000 and 20,000,000, 2 >= 3 fails. Adding on the right avoids an unsigned
            // subtraction that would wrap when the picture is ahead.
            if (sound / kTicksPerSecond >= picture / kTicksPerSecond + 1)
                video->videoReader.Start(sound);
        }
    }
}
