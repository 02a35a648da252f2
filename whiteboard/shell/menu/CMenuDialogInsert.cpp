// The Insert menu's blank page, text, picture, camera and link commands.
#include "canvas/document/Canvas.h"
#include "canvas/text/WebLinkGraphic.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <algorithm>

namespace {

// The link dialog: the address and the name shown for it.
std::optional<LinkChoice> askForLink(CWnd* owner, const LinkChoice& previous)
{
    QDialog dialog(owner ? owner->GetWidget() : nullptr);
    dialog.setWindowTitle(QStringLiteral(" Insert Link"));
    auto* form = new QFormLayout(&dialog);
    auto* address = new QLineEdit(previous.address);
    auto* name = new QLineEdit(previous.name);
    form->addRow(QStringLiteral("URL"), address);
    form->addRow(QStringLiteral("Name"), name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LinkChoice{address->text().trimmed(), name->text()};
}

} // namespace

void CMenuDialog::AddInsertHandlers()
{
    using namespace MenuId;
    const std::pair<UINT, void (CMenuDialog::*)()> commands[]
        = {{BlankPage, &CMenuDialog::OnInsertBlankPage}, {AddPageButton, &CMenuDialog::OnInsertBlankPage},
            {InsertText, &CMenuDialog::OnInsertText}, {PictureFile, &CMenuDialog::OnInsertPictureFile},
            {CameraPicture, &CMenuDialog::OnInsertCameraPicture}, {Link, &CMenuDialog::OnInsertLink}};
    for (const auto& [id, handler] : commands)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
}

void CMenuDialog::OnInsertBlankPage()
{
    CMainFrame* frame = app_.GetMainFrame();
    CQuorNoteDoc* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!document)
        return;
    if (frame->IsDesktopMode())
        AskCaptureScreenAsBackground();
    document->InsertNewPage();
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
    const SIZE offset = shown.page->GetInsertedGraphicOffset();
    POINT at{offset.cx, offset.cy};
    shown.view->CanvasToClient(at);
    const LPARAM where = MAKELPARAM(int16_t(at.x), int16_t(at.y));
    shown.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    shown.view->SendMessage(WM_LBUTTONUP, MK_LBUTTON, where);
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
    if (!frame || m_bLinkDialogOpen)
        return;
    if (!SelectedGraphics.empty())
        LinkSelectedGraphics(*frame);
    else
        InsertNewLink(*frame);
    frame->BringWindowToTop();
}

std::optional<LinkChoice> CMenuDialog::RunLinkDialog(CMainFrame& frame)
{
    m_bLinkDialogOpen = true;
    frame.m_bBusyDialog = 1;
    OnUpdateState();
    std::optional<LinkChoice> choice
        = m_pfnLinkDialog ? m_pfnLinkDialog(m_linkValues) : askForLink(&frame, m_linkValues);
    frame.m_bBusyDialog = 0;
    OnUpdateState();
    m_bLinkDialogOpen = false;
    if (choice)
        m_linkValues = *choice;
    return choice;
}

void CMenuDialog::LinkSelectedGraphics(CMainFrame& frame)
{
    const QString firstLink = SelectedGraphics.front()->graphicData.linkURL;
    m_linkValues.address = firstLink;
    if (firstLink.isEmpty())
        m_linkValues.name.clear();
    const std::optional<LinkChoice> choice = RunLinkDialog(frame);
    const BoardPage shown = CurrentBoardPage(app_);
    if (!choice || !shown.document || !shown.page)
        return;
    UndoContext& undo = shown.document->undoContext;
    BeginUndoDataSet(undo, shown.page, LinkCaption());
    for (Graphic* graphic : SelectedGraphics) {
        graphic->graphicData.linkURL = choice->address;
        RecordUndoWebLink(undo, graphic);
        if (graphic->type != GRAPHIC_LINE) {
            // The link badge needs room; a graphic with a sound carries two.
            const float least = !graphic->graphicData.embeddedAudioURL.isEmpty() ? 48.0f : 24.0f;
            paint::RectF box = graphic->frame;
            box.Width = std::max(box.Width, least);
            box.Height = std::max(box.Height, least);
            graphic->SetFrame(box);
        }
        graphic->subjectDidChanged();
    }
    undo.addToOpenStep = 0;
}

void CMenuDialog::InsertNewLink(CMainFrame& frame)
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!shown.view || shown.view->pageIndex < 0 || !shown.page || !shown.document)
        return;
    const SIZE offset = shown.page->GetInsertedGraphicOffset();
    shown.page->AddInsertedGraphicOffset();
    m_linkValues = {};
    const std::optional<LinkChoice> choice = RunLinkDialog(frame);
    const BoardPage after = CurrentBoardPage(app_);
    if (!choice || choice->address.isEmpty() || !after.view || after.view->pageIndex < 0 || !after.page)
        return;
    auto* link = new WebLinkGraphic();
    link->SetFrame(paint::RectF(float(offset.cx), float(offset.cy), 120, 60));
    link->graphicData.linkURL = choice->address;
    link->InputText(choice->name);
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
