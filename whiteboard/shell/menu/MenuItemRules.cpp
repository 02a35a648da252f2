/*
 * Decides which items of each panel menu are enabled, grayed, checked or relabelled, from state
 * structs that the caller fills in. Each Apply function writes one menu's rules into the MenuTree
 * it is given; a later rule overrides an earlier one, so the order of the rules is part of the
 * result. Several items are only ever grayed here and otherwise keep the state they came with, so
 * each opening needs a freshly built menu. The camera menu takes two steps: ChooseCameraMenuLook
 * reduces the state to a look, and ApplyCameraMenuRules turns that look into item states.
 */
#include "whiteboard/shell/menu/MenuItemRules.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

#include <algorithm>
#include <initializer_list>

namespace {

using namespace MenuId;
using Ids = std::initializer_list<UINT>;

void gray(MenuTree& menu, Ids ids)
{
    for (UINT id : ids)
        menu.EnableMenuItem(id, MF_GRAYED);
}

void enable(MenuTree& menu, Ids ids)
{
    for (UINT id : ids)
        menu.EnableMenuItem(id, MF_ENABLED);
}

// Both ends are included: Transparency20 to Transparency100 touches the five ids 6630 to 6634.
void grayRange(MenuTree& menu, UINT first, UINT last)
{
    for (UINT id = first; id <= last; ++id)
        menu.EnableMenuItem(id, MF_GRAYED);
}

void enableRange(MenuTree& menu, UINT first, UINT last)
{
    for (UINT id = first; id <= last; ++id)
        menu.EnableMenuItem(id, MF_ENABLED);
}

constexpr Ids kRotations{FreeRotate, RotateLeft45, RotateRight45, RotateLeft90, RotateRight90};
constexpr Ids kOrders{BringToFront, SendToBack, BringForward, SendBackward};

void grayRotations(MenuTree& menu)
{
    gray(menu, kRotations);
}
void grayOrders(MenuTree& menu)
{
    gray(menu, kOrders);
}
void grayTransparencies(MenuTree& menu)
{
    grayRange(menu, Transparency20, Transparency100);
}
void grayInfiniteClone(MenuTree& menu)
{
    gray(menu, {InfiniteCloneOn, InfiniteCloneOff});
}

// The popup is found by its zero-based position, not by an id, so adding or removing an item above
// it in the File menu means changing this number.
constexpr int kRecentPopupPosition = 2;
constexpr int kRecentEntries = 4;

// Replaces the popup's last four rows with the recent files. The list has to be filled from slot 0
// without gaps, because an empty first slot is taken to mean that there are no files at all.
void fillRecentFiles(MenuTree& menu, const FileMenuState& state)
{
    MenuItem* entry = menu.ItemAt(kRecentPopupPosition);
    if (!entry || !entry->popup)
        return;
    MenuTree& recent = *entry->popup;
    // Removing from the end keeps the remaining positions stable; the popup is expected to arrive
    // with four rows to give up.
    for (int i = 0; i < kRecentEntries; ++i)
        recent.RemoveAt(recent.GetMenuItemCount() - 1);
    if (state.recentFiles[0].isEmpty()) {
        // With no files the popup entry itself is grayed and relabelled, so the emptied submenu is
        // not offered.
        entry->state = MF_DISABLED | MF_GRAYED;
        entry->text = LocalText(u"MenuString", u"Open Recent Files", u"Open Recent Files");
        return;
    }
    const bool grayed = state.hasMainFrame && (state.desktopMode || state.frameDisabled);
    for (int i = 0; i < kRecentEntries; ++i)
        if (!state.recentFiles[size_t(i)].isEmpty())
            recent.InsertAt(
                i, RecentFileFirst + UINT(i), state.recentFiles[size_t(i)], grayed ? MF_GRAYED : 0);
}

template <typename Pred> bool any(const std::vector<GraphicFacts>& graphics, Pred pred)
{
    return std::any_of(graphics.begin(), graphics.end(), pred);
}

// True for an empty selection, as all_of is, so callers have to rule that case out first.
template <typename Pred> bool all(const std::vector<GraphicFacts>& graphics, Pred pred)
{
    return std::all_of(graphics.begin(), graphics.end(), pred);
}

// The undo or redo item: the step's description, or grayed.
void applyHistoryItem(MenuTree& menu, UINT id, const UndoFacts& history, bool clientRunning, bool desktopMode,
    const QString& label)
{
    // While this side runs as a network client, or with nothing to take back, the item is grayed
    // and keeps its plain label.
    if (clientRunning || history.empty) {
        gray(menu, {id});
        return;
    }
    // A step without a description leaves the item's text and state as they came.
    if (history.tip.isEmpty())
        return;
    // Steps are recognised by their displayed text, so these strings must be put together exactly
    // as the history does it, in the same language; a changed wording would let a background step
    // through in desktop mode.
    const QString clearBackground
        = LocalText(u"CUndoTip", u"ClearBackgroundImage", u"Clear Background Image");
    const QString insertBackground = LocalText(u"CMenuDialog", u"Insert", u"Insert") + QLatin1Char(' ')
        + LocalText(u"MenuString", u"Background Image", u"Background Image");
    // A background step cannot be taken back in desktop mode. Opening the menu must not cost
    // the user that step, so it stays in the history and only the item is grayed.
    if (desktopMode && (history.tip == clearBackground || history.tip == insertBackground)) {
        gray(menu, {id});
        return;
    }
    // The label and the step are joined by a space, for example "Undo" and "Clear Background
    // Image".
    menu.SetItemText(id, label + QLatin1Char(' ') + history.tip);
}

// Enables the whole group of selection commands first and then takes items away, rule by rule. The
// selection must not be empty, since front() is read at once. Several rules look only at the first
// selected graphic, others at any or all of them, so the same graphics selected in another order
// can give a different menu.
void applySelectionRules(MenuTree& menu, const EditMenuState& state)
{
    const auto& selection = state.selection;
    const size_t n = selection.size();
    const GraphicFacts& g = selection.front();
    enable(menu,
        {Clone, InfiniteCloneOn, InfiniteCloneOff, Cut, Copy, Delete, Ungroup, Flip, Mirror, Unlock, LockAll,
            LockAspect});
    enable(menu, kRotations);
    enable(menu, kOrders);
    enableRange(menu, Transparency20, Transparency100);

    // Nothing further down enables Ungroup again, so this graying holds even when the one graphic
    // is a group.
    if (n == 1 && state.selectToolSecondCount == 1)
        gray(menu, {Ungroup});
    if (n != 1)
        grayInfiniteClone(menu);
    if (!any(selection, [](const GraphicFacts& s) { return s.type == GRAPHIC_GROUP; }))
        gray(menu, {Ungroup});
    if (all(selection, [](const GraphicFacts& s) { return s.IsFlashMovie(); }))
        grayInfiniteClone(menu);
    // With several graphics Unlock stays available, since those behind the first may be locked
    // even when it is not.
    if (n == 1 && !g.Locked())
        gray(menu, {Unlock});
    // Only an exact pair is held back: a camera picture and a text cannot be grouped, while three
    // graphics with a camera picture among them pass this test.
    const bool pairWithCamera
        = n == 2 && (selection[0].type == GRAPHIC_DOCCAM || selection[1].type == GRAPHIC_DOCCAM);
    if (n >= 2 && !g.Locked() && !pairWithCamera)
        enable(menu, {Group});
    else
        gray(menu, {Group});
    // Stricter than the plain lock below: it also takes Copy, Clone, Paste, the rotations and the
    // stacking order. Unlock is left alone, so the lock can still be removed.
    if (g.LockedAgainstMoving()) {
        gray(menu, {Cut, Copy, Clone, Paste, Delete, Ungroup, LockAll, LockAspect, Flip, Mirror});
        grayRotations(menu);
        grayTransparencies(menu);
        grayOrders(menu);
    }
    // A plain lock blocks changes to the graphic but leaves Copy, Clone, the rotations and the
    // stacking order to the other rules.
    if (g.Locked()) {
        gray(menu, {Cut, Delete, Flip, Mirror});
        grayInfiniteClone(menu);
        grayTransparencies(menu);
    }
    // The two Infinite Clone items are not touched here, so the mode can still be switched off.
    // Grouping and locking are grayed later, in ApplyEditMenuRules.
    if (g.infiniteClone) {
        gray(menu, {Clone, Cut, Copy, Delete, Flip, Mirror});
        grayRotations(menu);
        grayOrders(menu);
        grayTransparencies(menu);
    }
    // The first selected graphic alone decides which end of the stacking order has been reached.
    if (state.firstSelectedAtFront)
        gray(menu, {BringForward, BringToFront});
    if (state.firstSelectedAtBack)
        gray(menu, {SendToBack, SendBackward});
    const bool textKind = g.type == GRAPHIC_TEXT || g.type == GRAPHIC_VOTING_QUESTION
        || g.type == GRAPHIC_VOTING_CHOICE || g.type == GRAPHIC_WEB_LINK || g.type == GRAPHIC_AUDIO;
    if (n == 1 && textKind)
        enable(menu, {EditText});
    else
        gray(menu, {EditText});
    // Comes after the general Group rule, so for a selection made up of videos its enabling wins.
    if (all(selection, [](const GraphicFacts& s) { return s.type == GRAPHIC_VIDEO; })) {
        grayTransparencies(menu);
        enable(menu, {Group});
    }
    // One camera picture in the selection is enough to block copying for all of it.
    if (any(selection, [](const GraphicFacts& s) { return s.type == GRAPHIC_DOCCAM; })) {
        gray(menu, {Clone, Cut, Copy, Paste});
        grayInfiniteClone(menu);
        grayTransparencies(menu);
    }
    if (any(selection, [](const GraphicFacts& s) { return s.type == GRAPHIC_VOTING_QUESTION; })) {
        gray(menu, {Clone, Group});
        grayInfiniteClone(menu);
    }
    // For question type 0 a choice can be neither removed nor duplicated. For type 1 only
    // duplicating stops, and only at six choices on the page: with five, Clone stays available and
    // can add the sixth.
    if (any(selection, [](const GraphicFacts& s) { return s.type == GRAPHIC_VOTING_CHOICE; })) {
        if (state.votingQuestionType == 0) {
            gray(menu, {Delete, Cut, Clone, Group});
            grayInfiniteClone(menu);
        } else if (state.votingQuestionType == 1 && state.votingChoicesOnPage == 6) {
            gray(menu, {Clone, Group});
            grayInfiniteClone(menu);
        }
    }
}

void applyEmptySelectionRules(MenuTree& menu, const EditMenuState& state)
{
    gray(menu, {Clone, Cut, Copy});
    grayInfiniteClone(menu);
    // Either source is enough for Paste. No rule enables the item, so it keeps its incoming state
    // when something can be pasted.
    if (!state.copiedGraphics && !state.clipboardHasText)
        gray(menu, {Paste});
    gray(menu, {Delete, Ungroup, Group, Unlock, LockAll, LockAspect, Flip, Mirror, EditText});
    grayRotations(menu);
    grayOrders(menu);
    grayTransparencies(menu);
}

} // namespace

// The rules run from general to strict: desktop mode and a busy OCR first, then a frame that does
// not accept closing, then a missing page view. The last two only gray, so they overrule whatever
// was enabled before them.
void ApplyFileMenuRules(MenuTree& menu, const FileMenuState& state)
{
    if (state.hasMainFrame) {
        if (state.desktopMode) {
            gray(menu, {New, Open, Close, Exit});
        } else {
            if (state.ocrBusy)
                gray(menu, {Close, Exit});
            else
                enable(menu, {Close, Exit});
            enable(menu, {New, Open});
        }
        enable(menu, {Import});
        // Has to follow the enabling above, or New, Open and Import would come back while the
        // frame refuses to close.
        if (!state.frameAcceptsClose)
            gray(menu,
                {New, Open, Close, Save, SaveAs, Import, ExportWebPage, ExportImage, ExportPdf, Print,
                    MailRecipient, MailRecipientPdf, Exit});
    } else {
        // Without a main frame New, Open and Exit are left as they came.
        gray(menu, {Close, Import});
    }
    if (!state.hasPageView)
        gray(menu,
            {Save, SaveAs, ExportImage, ExportPdf, ExportWebPage, Print, MailRecipient, MailRecipientPdf});
    fillRecentFiles(menu, state);
}

void ApplyViewMenuRules(MenuTree& menu, const ViewMenuState& state)
{
    if (state.hasPageView) {
        // The index counts from 0: on the last of five pages it is 4, and 4 + 1 equals the count.
        // NextPage and PreviousPage are only ever grayed here, so they must arrive enabled.
        if (state.pageIndex + 1 == state.pageCount)
            gray(menu, {NextPage});
        if (state.pageIndex == 0)
            gray(menu, {PreviousPage});
        if (state.pingFlag)
            gray(menu, {NextPage, PreviousPage});
        if (state.hasMainFrame) {
            if (state.singlePageLayout)
                gray(menu, {SinglePage});
            else
                enable(menu, {SinglePage});
            // The text names what the command will do next, not the present state.
            menu.SetItemText(FullScreen,
                state.windowed ? LocalText(u"MenuString", u"Full Screen", u"Full Screen")
                               : LocalText(u"MenuString", u"Exit Full Screen", u"Exit Full Screen"));
            enable(menu, {FullScreen});
            // Desktop mode overrules the enabling of FullScreen just above.
            if (state.desktopMode)
                gray(menu, {SplitWindow, FullScreen});
            else
                enable(menu, {SplitWindow, FullScreen});
        } else {
            gray(menu, {SinglePage, FullScreen});
        }
        enable(menu, {ScreenVisor, Spotlight});
        enableRange(menu, ZoomFirst, ZoomLast);
        // Zooming needs a main frame outside desktop mode; this must come after the enabling it
        // takes back.
        if (!state.hasMainFrame || state.desktopMode)
            grayRange(menu, ZoomFirst, ZoomLast);
    } else {
        gray(menu, {NextPage, PreviousPage, ScreenVisor, Spotlight, SinglePage, SplitWindow, FullScreen});
        grayRange(menu, ZoomFirst, ZoomLast);
    }
    // Placed last so that a running vote overrules the layout items enabled above.
    if (state.voteRunning)
        gray(menu, {NextPage, PreviousPage, SinglePage, SplitWindow});
}

void ApplyToolsMenuRules(MenuTree& menu, const ToolsMenuState& state)
{
    // Either an open receiver or the cradle flag is enough; the item is grayed only when both are
    // absent, or for one of the other two reasons.
    if (!state.frameAcceptsClose || (!state.receiverOpen && !state.askCradleFlag) || state.voteRunning)
        gray(menu, {MultipleInputs});
}

// Every rule here only grays, so their order does not matter and an item stays usable only when no
// rule objects to it.
void ApplyVoteMenuRules(MenuTree& menu, const VoteMenuState& state)
{
    if (state.votePanelVisible)
        gray(menu, {EditVotePage});
    // Exactly one side is blocked: StopVote while no vote runs, the commands that prepare or start
    // one while it does.
    if (state.voteRunning)
        gray(menu, {EditVotePage, RemoveQuestions, VotePanel, StartVote});
    else
        gray(menu, {StopVote});
    if (!state.receiverOpen && !state.askCradleFlag)
        gray(menu, {VotePanel, StartVote});
    if (state.multiInputSelectorVisible || state.studentPenPanelVisible)
        gray(menu, {StartVote});
    if (state.hasPageView) {
        if (!state.pageHasVotingQuestion)
            gray(menu, {RemoveQuestions});
    } else {
        gray(menu, {EditVotePage, RemoveQuestions, StartVote, StopVote});
    }
    if (!state.frameAcceptsClose)
        gray(menu, {EditVotePage, RemoveQuestions, VotePanel, StartVote, StopVote});
    if (state.votePanelExists && state.votePanelDisabled)
        gray(menu, {StopVote});
}

// Tests run from the most to the least restrictive look, and the first that applies is returned. A
// missing camera image is therefore reported before a freeze, and auto focus is worked out only
// for a live picture.
CameraMenuChoice ChooseCameraMenuLook(const CameraMenuState& state)
{
    using L = CameraMenuLook;
    if (!state.remoteSource) {
        if (!state.cameraAttached || !state.documentWindow)
            return {L::Unavailable};
        if (!state.pageHasCameraImage)
            return {L::NoCameraImage};
        // A frozen picture keeps Freeze usable, so the menu can take the freeze back.
        if (state.localFrozen)
            return {L::Frozen};
        // The local model and the remote side use different bits for auto focus: a local value of
        // 6 has bit 4 set and allows it, a value of 3 does not, while the remote test below reads
        // bit 2.
        return {L::Live, (state.modelFeatures & 0x4) != 0};
    }
    if (!state.sharingClientRunning)
        return {L::Unavailable};
    if (!state.remotePictureReceived || !state.pageHasCameraImage)
        return {L::NoCameraImage};
    if (state.remoteFrozen)
        return {L::Frozen};
    return {L::Live, (state.remoteFeatures & 2) != 0};
}

// Each look sets the same nine items one way or the other, so the result does not depend on their
// earlier state. LiveVideoSharing and CaptureSetting are left alone.
void ApplyCameraMenuRules(MenuTree& menu, CameraMenuChoice choice)
{
    const Ids zoom{CameraZoomIn, CameraZoomOut, CameraZoomReset};
    switch (choice.look) {
    case CameraMenuLook::Live:
        enable(menu, zoom);
        enable(menu, {Freeze, Rotate, ImageAdjustment, CameraCapture, CameraRecord});
        if (choice.autoFocus)
            enable(menu, {AutoFocus});
        else
            gray(menu, {AutoFocus});
        break;
    case CameraMenuLook::Frozen:
        gray(menu, zoom);
        gray(menu, {AutoFocus, Rotate});
        // Capturing and recording stay possible on a frozen picture; zoom, focus and rotation do
        // not.
        enable(menu, {Freeze, ImageAdjustment, CameraCapture, CameraRecord});
        break;
    case CameraMenuLook::NoCameraImage:
        gray(menu, zoom);
        gray(menu, {AutoFocus, Freeze, Rotate, ImageAdjustment});
        enable(menu, {CameraCapture, CameraRecord});
        break;
    case CameraMenuLook::Unavailable:
        gray(menu, zoom);
        gray(menu, {AutoFocus, Freeze, Rotate, ImageAdjustment, CameraCapture, CameraRecord});
        break;
    }
}

// Looks a Windows language id up in a fixed table, since the item ids follow no order of the
// language ids: 0x0407 gives 4092 and 0x0413 gives 4082. An unlisted language gives 0, which
// callers must read as no item.
UINT LanguageMenuItem(uint32_t languageId)
{
    static constexpr std::pair<uint32_t, UINT> kItems[] = {{0x0401, 4084}, {0x0404, 4085}, {0x0405, 4086},
        {0x0409, 4087}, {0x0809, 4088}, {0x0C09, 4089}, {0x040B, 4090}, {0x040C, 4091}, {0x0407, 4092},
        {0x0413, 4082}, {0x0410, 4093}, {0x0411, 4094}, {0x0415, 4095}, {0x0816, 4096}, {0x0419, 4097},
        {0x0C0A, 4098}, {0x080A, 4099}, {0x041E, 4100}, {0x041F, 4083}};
    for (const auto& [id, item] : kItems)
        if (id == languageId)
            return item;
    return 0;
}

void ApplySettingMenuRules(MenuTree& menu, const SettingMenuState& state)
{
    // Marks are only set, never cleared, so the menu has to arrive without any; otherwise two
    // languages could appear checked.
    menu.CheckMenuItem(state.autoSelect ? AutoSelectOn : AutoSelectOff, MF_CHECKED);
    if (const UINT item = LanguageMenuItem(state.languageId))
        menu.CheckMenuItem(item, MF_CHECKED);
    if (state.voteRunning)
        gray(menu, {DeviceManagement, ClassManagement, DataBase});
    else
        enable(menu, {DeviceManagement, ClassManagement, DataBase});
}

// Works in layers: history and selection rules first, then document, network and frame, and last
// the limits that hold with or without a page view. An item enabled early can thus still be grayed
// near the end.
EditMenuOutcome ApplyEditMenuRules(MenuTree& menu, const EditMenuState& state)
{
    if (state.hasPageView) {
        if (state.pageCount == 1)
            gray(menu, {DeletePage});
        // Role 2 alone does not block undo; the client must also be running.
        const bool clientRunning = state.networkRole == 2 && state.networkClientRunning;
        applyHistoryItem(menu, Undo, state.undo, clientRunning, state.desktopMode,
            LocalText(u"MenuString", u"Undo", u"Undo"));
        applyHistoryItem(menu, Redo, state.redo, clientRunning, state.desktopMode,
            LocalText(u"MenuString", u"Redo", u"Redo"));
        if (state.pingFlag)
            gray(menu, {DeletePage});
        if (!state.selection.empty())
            applySelectionRules(menu, state);
        else
            applyEmptySelectionRules(menu, state);
        // Leaves the menu half processed: checks and the closing rules have not run, so the tree
        // is not ready to be shown after NoMenu.
        if (!state.hasActiveDocument)
            return EditMenuOutcome::NoMenu;
        if (state.pageCount == 1)
            gray(menu, {DeletePage});
        if (state.networkRole == 2)
            gray(menu, {SharePage});
        else
            enable(menu, {SharePage});
        // Follows the history items, so a disabled frame grays Undo and Redo even when they have
        // just been given a step's description.
        if (state.frameDisabled)
            gray(menu, {Undo, Redo});
    } else {
        gray(menu,
            {Undo, Redo, Clone, Cut, Copy, Paste, Delete, SelectAll, SelectAllLocked, Group, Ungroup, Unlock,
                LockAll, LockAspect, Flip, Mirror, EditText, ClearPage, DeletePage, SharePage});
        grayInfiniteClone(menu);
        grayRotations(menu);
        grayOrders(menu);
        grayTransparencies(menu);
    }
    // One infinitely cloned graphic anywhere in the selection is enough, whereas
    // applySelectionRules looks only at the first. It has to run after that function, which may
    // have enabled Group.
    if (any(state.selection, [](const GraphicFacts& s) { return s.infiniteClone; }))
        gray(menu, {Unlock, LockAll, LockAspect, Group, Ungroup});
    if (state.desktopMode)
        gray(menu, {SharePage});
    // The emptiness test is needed because all() is true for no graphics. A mixed selection gets
    // its mark on InfiniteCloneOff.
    const bool allInfinite = !state.selection.empty()
        && all(state.selection, [](const GraphicFacts& s) { return s.infiniteClone; });
    menu.CheckMenuItem(allInfinite ? InfiniteCloneOn : InfiniteCloneOff, MF_CHECKED);
    if (state.voteRunning)
        gray(menu, {ClearPage, DeletePage});
    // SharePage was enabled by role above; desktop mode and missing DNS-SD each take it back, so
    // these tests must stay behind that one.
    if (!state.dnsSd)
        gray(menu, {SharePage});
    return EditMenuOutcome::Show;
}

// Starts from the page view and the network role, then narrows by page content, mode and
// selection. The closing rules overrule everything enabled before them.
void ApplyInsertMenuRules(MenuTree& menu, const InsertMenuState& state)
{
    const Ids media{PictureFile, CameraPicture, FlashFiles, VideoFile, Link, Sound, BackgroundImage};
    if (state.hasPageView) {
        // In role 2 the media items open up only while a network command is in progress.
        if (state.networkRole == 2 && !state.networkCommandInProgress)
            gray(menu, media);
        else
            enable(menu, media);
    } else {
        gray(menu, media);
        gray(menu, {InsertText});
    }
    if (state.hasMainFrame)
        enable(menu, {BlankPage, SharedPage});
    else
        gray(menu, {BlankPage, SharedPage});
    // Grays the item again when the page already holds a camera image, so it must follow the
    // enabling of the media list.
    if (state.hasPageView && state.pageHasCameraImage)
        gray(menu, {CameraPicture});
    if (state.desktopMode)
        gray(menu, {BackgroundImage, SharedPage});
    if (!state.selection.empty()) {
        const GraphicFacts& g = state.selection.front();
        // Only the first selected graphic is asked for its locks; the Flash test below needs all
        // of them to be movies.
        if (g.infiniteClone || g.LockedAgainstMoving() || g.SeventhLock())
            gray(menu, {Link, Sound});
        if (std::all_of(state.selection.begin(), state.selection.end(),
                [](const GraphicFacts& s) { return s.IsFlashMovie(); }))
            gray(menu, {Sound});
    }
    if (!state.dnsSd)
        gray(menu, {SharedPage});
    // Last on purpose: a disabled frame grays all ten insert commands, whatever the rules above
    // decided.
    if (state.frameDisabled)
        gray(menu,
            {BlankPage, InsertText, SharedPage, PictureFile, CameraPicture, VideoFile, FlashFiles, Link,
                Sound, BackgroundImage});
}
