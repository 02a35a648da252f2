// The Insert menu's blank page, text, picture, camera, video, flash, link and sound commands.
#include "canvas/document/Canvas.h"
#include "canvas/text/WebLinkGraphic.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PictureInsertRules.h"
#include "whiteboard/shell/menu/CAudio_Dialog.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

namespace {

// Each entry is a label and its patterns, parted by a bar, and two bars end the list.
// InsertVideoFile tests the endings again, so a new format has to be added in both places.
constexpr char16_t kVideoFilter[]
    = u"Video Files (*.avi,*.flv,*.wmv)|*.avi;*.flv;*.wmv|AVI Files(*.avi)|*.avi|"
      u"WMV Files(*.wmv)|*.wmv|FLV Files(*.flv)|*.flv||";
constexpr char16_t kFlashFilter[] = u"Flash Files (*.swf)|*.swf||";

// An empty result means that the user cancelled; the chooser itself insists on an existing file.
std::optional<QString> askForFile(CWnd* owner, const MediaFileRequest& request)
{
    FileChooserRequest open;
    open.owner = owner;
    open.filters = request.filter;
    open.defaultExtension = request.defaultExtension;
    open.initialFolder = request.folder;
    open.fileMustExist = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(open);
    return chosen ? std::optional(chosen->path) : std::nullopt;
}

// The view centres its video and sound items on the point it is given; these commands place
// the item's corner at the page's insertion offset, which then steps on.
POINT centreAtInsertOffset(Canvas& page, SIZE item)
{
    // With the offset at (40, 30), a 320 by 240 item gives (200, 150). The offset is only read
    // here; AddInsertedGraphicOffset is what moves it on.
    const SIZE offset = page.GetInsertedGraphicOffset();
    return POINT{offset.cx + item.cx / 2, offset.cy + item.cy / 2};
}

// Once this holds, the view, page and document pointers can all be used without further tests.
bool showsPage(const BoardPage& shown)
{
    return shown.view && shown.view->pageIndex >= 0 && shown.page && shown.document;
}

// The view keeps media off a page mirrored from another computer.
bool takesMedia(const BoardPage& shown)
{
    // The page test has to come first, since the right side dereferences the document.
    return showsPage(shown) && !IsSharedClientPage(shown.document->undoContext, shown.page);
}

} // namespace

void CMenuDialog::AddInsertHandlers()
{
    using namespace MenuId;
    // The blank page command and the add-page button share one handler. Methods listed here take
    // no arguments and return nothing; video is added separately because its method takes a path.
    const std::pair<UINT, void (CMenuDialog::*)()> commands[]
        = {{BlankPage, &CMenuDialog::OnInsertBlankPage}, {AddPageButton, &CMenuDialog::OnInsertBlankPage},
            {InsertText, &CMenuDialog::OnInsertText}, {PictureFile, &CMenuDialog::OnInsertPictureFile},
            {CameraPicture, &CMenuDialog::OnInsertCameraPicture}, {Link, &CMenuDialog::OnInsertLink},
            {FlashFiles, &CMenuDialog::OnInsertFlashFile}, {Sound, &CMenuDialog::OnInsertSound}};
    // The handler is copied into the lambda by value, as the loop's binding is gone by the time a
    // command arrives.
    for (const auto& [id, handler] : commands)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
    // An empty path makes InsertVideoFile ask the user for a file.
    AddCommandHandler(VideoFile, [this] { InsertVideoFile(QString()); });
}

void CMenuDialog::OnInsertBlankPage()
{
    CMainFrame* frame = app_.GetMainFrame();
    CQuorNoteDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!document)
        return;
    // In desktop mode the question about the screen background comes before the new page is made.
    if (frame->IsDesktopMode())
        AskCaptureScreenAsBackground();
    document->InsertNewPage();
    // The view is looked up only after the insertion, so that the page being extended is the one
    // now shown.
    if (CQuorNoteView* view = CurrentBoardPage(app_).view; view && view->pageIndex >= 0)
        view->ExtendActivePageToWindow();
    OnUpdateState();
}

void CMenuDialog::OnInsertText()
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!app_.GetMainFrame() || !shown.view || shown.view->pageIndex < 0 || !shown.page)
        return;
    // The text tool makes its box where the press lands.
    ::ToolId = ToolText;
    ::FlushChangedGraphics();
    // The offset is in canvas coordinates, while mouse messages carry client coordinates;
    // CanvasToClient converts the point in place.
    const SIZE offset = shown.page->GetInsertedGraphicOffset();
    POINT at{offset.cx, offset.cy};
    shown.view->CanvasToClient(at);
    // Each coordinate travels as 16 bits with its sign: a y of -20 is packed as 0xFFEC and reads
    // back as -20 when taken as a signed word.
    const LPARAM where = MAKELPARAM(int16_t(at.x), int16_t(at.y));
    shown.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    shown.view->SendMessage(WM_LBUTTONUP, MK_LBUTTON, where);
    // SendMessage has finished the press and release by now, so the step affects the next
    // insertion and not this box.
    shown.page->AddInsertedGraphicOffset();
}

void CMenuDialog::OnInsertPictureFile()
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->OnInsertPictureFile();
}

void CMenuDialog::OnInsertCameraPicture()
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->OnInsertCameraGraphic();
}

void CMenuDialog::OnInsertLink()
{
    CMainFrame* frame = app_.GetMainFrame();
    // The link dialog pumps messages while it is open, so the command can arrive again; the flag
    // keeps a second dialog from opening over the first.
    if (!frame || m_bLinkDialogOpen)
        return;
    if (!SelectedGraphics.empty())
        LinkSelectedGraphics(*frame);
    else
        InsertNewLink(*frame);
    frame->BringWindowToTop();
}

// m_linkValues supplies the dialog's starting values and takes over the confirmed ones; a cancel
// leaves it unchanged. A function set in m_pfnLinkDialog replaces the built-in dialog.
std::optional<LinkChoice> CMenuDialog::RunLinkDialog(CMainFrame& frame)
{
    m_bLinkDialogOpen = true;
    SetDialogBusy(frame, true);
    std::optional<LinkChoice> choice
        = m_pfnLinkDialog ? m_pfnLinkDialog(m_linkValues) : AskForLink(&frame, m_linkValues);
    SetDialogBusy(frame, false);
    m_bLinkDialogOpen = false;
    if (choice)
        m_linkValues = *choice;
    return choice;
}

void CMenuDialog::LinkSelectedGraphics(CMainFrame& frame)
{
    // Needs a non-empty selection, which OnInsertLink has checked. The first graphic's address
    // stands for all of them in the dialog; if it has none, the name left from an earlier link is
    // dropped too.
    const QString firstLink = SelectedGraphics.front()->graphicData.linkURL;
    m_linkValues.address = firstLink;
    if (firstLink.isEmpty())
        m_linkValues.name.clear();
    const std::optional<LinkChoice> choice = RunLinkDialog(frame);
    const BoardPage shown = CurrentBoardPage(app_);
    if (!choice || !shown.document || !shown.page)
        return;
    UndoContext& undo = shown.document->undoContext;
    // One undo data set is begun for the whole selection, and the loop records every graphic's
    // link into it. An empty address is accepted here, unlike for a new link, and overwrites the
    // old ones.
    BeginUndoDataSet(undo, shown.page, LinkCaption());
    for (Graphic* graphic : SelectedGraphics) {
        graphic->graphicData.linkURL = choice->address;
        RecordUndoWebLink(undo, graphic);
        if (graphic->type != GRAPHIC_LINE) {
            // The link badge needs room; a graphic with a sound carries two.
            const float least = !graphic->graphicData.embeddedAudioURL.isEmpty() ? 48.0f : 24.0f;
            // The box only grows, and its corner stays put: 10 by 60 becomes 24 by 60, or 48 by 60
            // with a sound. Lines keep their frame.
            paint::RectF box = graphic->frame;
            box.Width = std::max(box.Width, least);
            box.Height = std::max(box.Height, least);
            graphic->SetFrame(box);
        }
        // Sent last, so that observers see both the new link and the final frame.
        graphic->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
}

void CMenuDialog::InsertNewLink(CMainFrame& frame)
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!shown.view || shown.view->pageIndex < 0 || !shown.page || !shown.document)
        return;
    // The offset is taken and moved on before the dialog, so a cancelled link uses up a step as
    // well.
    const SIZE offset = shown.page->GetInsertedGraphicOffset();
    shown.page->AddInsertedGraphicOffset();
    m_linkValues = {};
    const std::optional<LinkChoice> choice = RunLinkDialog(frame);
    const BoardPage after = CurrentBoardPage(app_);
    // An empty address makes no link. The graphic is created only after this last test, so no
    // early return leaves one unattached.
    if (!choice || choice->address.isEmpty() || !after.view || after.view->pageIndex < 0 || !after.page)
        return;
    auto* link = new WebLinkGraphic();
    link->SetFrame(paint::RectF(float(offset.cx), float(offset.cy), 120, 60));
    link->graphicData.linkURL = choice->address;
    link->InputText(choice->name);
    // The link joins the page before its text is saved and its creation recorded; it is sent to
    // the server last, when address, text and frame are complete.
    after.page->rootGraphic->AddSubgraphic(link);
    link->SaveBaseRicheditRtf();
    RecordUndoCreate(after.document->undoContext, link, LinkCaption());
    link->subjectDidChanged();
    after.view->SendNewGraphicToServer();
}

QString CMenuDialog::LinkCaption()
{
    return QString::fromUtf16(zynGetString(u"AudioDialog", u"Insert Link", u"Insert Link"));
}

QString CMenuDialog::DocumentsFolder() const
{
    return QString::fromStdU16String(app_.DocumentsFolder().u16string());
}

// A function set in m_pfnChooseMediaFile answers in place of the file dialog. Either way, an empty
// result means no file was chosen.
std::optional<QString> CMenuDialog::ChooseMediaFile(const MediaFileRequest& request)
{
    if (m_pfnChooseMediaFile)
        return m_pfnChooseMediaFile(request);
    return askForFile(app_.GetMainFrame(), request);
}

// Returns 0 if no page can take media or the user cancels. 1 means only that the file's ending was
// examined: an unsupported ending or a refused clip gives 1 too.
int CMenuDialog::InsertVideoFile(const QString& givenPath)
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !takesMedia(CurrentBoardPage(app_)))
        return 0;
    QString path = givenPath;
    if (path.isEmpty()) {
        const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        const std::optional<QString> chosen
            = ChooseMediaFile({QString::fromUtf16(kVideoFilter), QStringLiteral("wmv"), videos});
        if (!chosen)
            return 0;
        path = *chosen;
    }
    // The dialog ran modally: the page is looked up again.
    const BoardPage shown = CurrentBoardPage(app_);
    if (!takesMedia(shown))
        return 0;
    // The last four characters are compared in lower case, so "CLIP.WMV" gives ".wmv", while
    // "a.mpeg" gives "mpeg" and matches nothing.
    const QString ending = path.right(4).toLower();
    // Flash video goes to the free function of the same name; the leading colons are needed
    // because this method would otherwise hide it. The page's offset is not moved on in this
    // branch.
    if (ending == u".flv") {
        ::InsertVideoFile(path, POINT{}, false);
        return 1;
    }
    if (ending != u".wmv" && ending != u".avi")
        return 1;
    // This size only serves to work out the centre: an offset of (0, 0) gives (160, 120). A clip
    // of another size is centred on the same point, so its corner lies elsewhere.
    constexpr SIZE kProbeSize{320, 240};
    const POINT at = centreAtInsertOffset(*shown.page, kProbeSize);
    shown.page->AddInsertedGraphicOffset();
    // The count is compared after the insertion, so that an older item is never taken for the new
    // one when the list has not grown.
    const size_t mediaBefore = shown.page->mediaGraphics.size();
    if (shown.view->InsertVideoFileToPage(path, at)) {
        if (shown.page->mediaGraphics.size() > mediaBefore)
            frame->m_pLastInserted = shown.page->mediaGraphics.back();
    } else if (ending == u".wmv") {
        // The view reports the clips it refuses; a Windows Media file it leaves to its caller.
        ::MessageBox(frame, LocalText(u"Video", u"FileOpenErrorMsg", u"Can not open the file!"),
            QStringLiteral("boardapp"), MB_OK);
    }
    return 1;
}

void CMenuDialog::OnInsertFlashFile()
{
    if (!app_.GetMainFrame() || !showsPage(CurrentBoardPage(app_)))
        return;
    const std::optional<QString> path
        = ChooseMediaFile({QString::fromUtf16(kFlashFilter), QStringLiteral("swf"), DocumentsFolder()});
    if (!path)
        return;
    // A name typed into the file dialog can get past its filter, so the ending is tested again, in
    // any case: "movie.SWF" passes.
    if (path->right(4).toLower() != u".swf") {
        ::MessageBox(nullptr, LocalText(u"Quor+_Warning", u"Fileformaterror", u"File format error!"),
            QStringLiteral("boardapp"), MB_OK | MB_TOPMOST);
        return;
    }
    ::InsertFlashFile(*path, POINT{}, false);
}

void CMenuDialog::OnInsertSound()
{
    CMainFrame* frame = app_.GetMainFrame();
    const BoardPage shown = CurrentBoardPage(app_);
    if (!frame || !shown.view)
        return;
    // With a selection the command edits the sound of existing graphics and needs only a view; the
    // page tests below apply to a new sound item.
    if (!SelectedGraphics.empty()) {
        shown.view->OnEditSound();
        frame->BringWindowToTop();
        return;
    }
    if (!takesMedia(shown))
        return;
    const std::optional<SoundDialogValues> sound = RunSoundDialog(*frame, SoundDialogValues{});
    // The page may have changed during the dialog, so the sound goes to the page shown now.
    const BoardPage after = CurrentBoardPage(app_);
    if (sound && !sound->path.isEmpty() && showsPage(after)) {
        // The mode goes to the last graphic on the page, and only if the insertion succeeded and
        // the list grew; otherwise an unrelated graphic would receive it.
        const size_t before = after.page->rootGraphic->subgraphics.size();
        if (after.view->InsertSoundFile(sound->path, centreAtInsertOffset(*after.page, SIZE{120, 60}))
            && after.page->rootGraphic->subgraphics.size() > before)
            after.page->rootGraphic->subgraphics.back()->soundMode = sound->mode;
    }
    frame->BringWindowToTop();
}

// An empty result means cancelled. A function set in m_pfnSoundDialog replaces the built-in dialog
// and gets the same starting values.
std::optional<SoundDialogValues> CMenuDialog::RunSoundDialog(
    CMainFrame& frame, const SoundDialogValues& initial)
{
    SetDialogBusy(frame, true);
    std::optional<SoundDialogValues> chosen
        = m_pfnSoundDialog ? m_pfnSoundDialog(initial) : AskForSound(&frame, initial);
    SetDialogBusy(frame, false);
    return chosen;
}

// Calls come in pairs around a modal dialog, true before and false after; a missing second call
// would leave the frame marked busy. The flag is written before OnUpdateState so that the update
// can see the new value.
void CMenuDialog::SetDialogBusy(CMainFrame& frame, bool busy)
{
    frame.m_bBusyDialog = busy ? 1 : 0;
    OnUpdateState();
}
