/*
 * Previews the pages of a board file and copies one or all of them into the open document. A file
 * comes from the chooser or the favourites list; both go through LoadPreview, which decodes it
 * into m_pPreview and draws the thumbnails, and ShowLoadResult, which sets m_bLoaded and the
 * buttons. ImportPages then clones preview pages into the board, so the preview can be used again.
 * Favourites are read from a file on opening, edited in the list box and written back on closing.
 */
#include "whiteboard/shell/menu/CImportFileDialog.h"

#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/ImportRules.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/document/OpenedDocumentRepair.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/QuestionChoiceLabel.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

QString importText(const char16_t* key)
{
    // The key doubles as the English text, so changing a key here changes the wording too.
    return QString::fromUtf16(zynGetString(u"CImportFileDialog", key, key));
}

DialogTemplate importTemplate()
{
    using I = CImportFileDialog;
    DialogTemplate t;
    t.title = QStringLiteral("Import");
    t.rect = RECT{0, 0, 600, 430};
    t.style = WS_POPUP | WS_CAPTION;
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, {}, {}, {}, style});
    };
    control(I::IDC_TABS, ControlKind::Button, RECT{10, 10, 590, 38});
    control(I::IDC_FILE_LABEL, ControlKind::Static, RECT{16, 50, 64, 72});
    control(I::IDC_PATH, ControlKind::Edit, RECT{66, 50, 340, 72}, ES_AUTOHSCROLL);
    control(I::IDC_BROWSE, ControlKind::Button, RECT{348, 48, 444, 74});
    control(I::IDC_ADD_FAVOURITE, ControlKind::Button, RECT{452, 48, 590, 74});
    // The controls of the two tabs lie over each other: the favourites list covers the path row,
    // and Preview has the same rectangle as Add to Favorites. OnTabChanged shows one set and hides
    // the other.
    control(I::IDC_FAVOURITES, ControlKind::Button, RECT{16, 46, 444, 112}, LBS_NOTIFY);
    control(I::IDC_PREVIEW, ControlKind::Button, RECT{452, 48, 590, 74});
    control(I::IDC_REMOVE, ControlKind::Button, RECT{452, 82, 590, 108});
    control(I::IDC_THUMBNAILS, ControlKind::Button, RECT{10, 120, 590, 380});
    // BS_AUTOCHECKBOX toggles by itself, so no handler is needed; the import methods read its
    // state when they run.
    control(I::IDC_REPLACE, ControlKind::Button, RECT{10, 392, 250, 416}, BS_AUTOCHECKBOX);
    control(I::IDC_IMPORT, ControlKind::Button, RECT{266, 390, 370, 416});
    control(I::IDC_IMPORT_ALL, ControlKind::Button, RECT{378, 390, 482, 416});
    control(I::IDC_CLOSE, ControlKind::Button, RECT{490, 390, 590, 416});
    return t;
}

QImage blankThumbnail(QColor colour)
{
    QImage picture(
        importdialog::kThumbnailWidth, importdialog::kThumbnailHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// An imported page edits and votes as the board's own pages do: its choices' labels are
// written again for the page's numbering, then the page's vote is read from its boxes (which
// empties the answers past the choices it holds).
void prepareImportedPage(Canvas& page, UndoContext& undo)
{
    PrepareCopiedPage(page);
    if (page.rootGraphic)
        for (Graphic* g : page.rootGraphic->subgraphics)
            if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(g); choice && choice->choiceIndex <= 5)
                SetQuestionChoiceLabel(choice, choice->choiceIndex, ChoiceUndo::NotRecorded, undo);
    RebuildVoteInformation(page);
}

int indexOf(const LxDocument& model, const Canvas* page)
{
    // Pages are found by pointer because their positions shift as others are inserted and deleted;
    // -1 means the page is no longer in the document.
    for (int i = 0; i < model.count; ++i)
        if (model.canvases[size_t(i)].canvas == page)
            return i;
    return -1;
}

} // namespace

CImportFileDialog::CImportFileDialog(CQuorNoteApp& app)
    : CDialog(importTemplate())
    , app_(app)
{
    AddNotifyHandler(TCN_SELCHANGE, IDC_TABS, [this](NMHDR*, LRESULT* result) {
        OnTabChanged();
        *result = 0;
    });
    AddNotifyHandler(NM_CLICK, IDC_THUMBNAILS, [this](NMHDR*, LRESULT* result) {
        OnThumbnailClick();
        *result = 0;
    });
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_IMPORT, [this] { OnImport(); });
    AddCommandHandler(IDC_IMPORT_ALL, [this] { OnImportAll(); });
    AddCommandHandler(IDC_ADD_FAVOURITE, [this] { OnAddFavourite(); });
    AddCommandHandler(IDC_REMOVE, [this] { OnRemoveFavourite(); });
    AddCommandHandler(IDC_PREVIEW, [this] { OnPreviewFavourite(); });
    AddCommandHandler(IDC_FAVOURITES, LBN_SELCHANGE, [this] { OnFavouriteChosen(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnCloseDialog(); });
}

CImportFileDialog::~CImportFileDialog() = default;

void CImportFileDialog::DoDataExchange()
{
    DDX_Control(IDC_TABS, m_tabs);
    DDX_Control(IDC_PATH, m_editPath);
    DDX_Control(IDC_FAVOURITES, m_listFavourites);
    DDX_Control(IDC_THUMBNAILS, m_listThumbnails);
    DDX_Control(IDC_IMPORT, m_btnImport);
    DDX_Control(IDC_IMPORT_ALL, m_btnImportAll);
    DDX_Control(IDC_ADD_FAVOURITE, m_btnAddFavourite);
    DDX_Control(IDC_PREVIEW, m_btnPreview);
    DDX_Control(IDC_REMOVE, m_btnRemove);
    DDX_Control(IDC_REPLACE, m_checkReplace);
}

std::filesystem::path CImportFileDialog::FavouritesFile() const
{
    // Read once in OnInitDialog and written in OnCloseDialog, so both must use this same path.
    return app_.DocumentsFolder() / "Template" / "MyFavorsList.txt";
}

BOOL CImportFileDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.InsertItem(0, importText(u"Look In"));
    m_tabs.InsertItem(1, importText(u"Favorites"));
    m_tabs.SetCurSel(0);
    for (const QString& path : importdialog::ReadFavourites(FavouritesFile()))
        m_listFavourites.AddString(path);
    m_thumbnails.Create(importdialog::kThumbnailWidth, importdialog::kThumbnailHeight, ILC_COLOR32, 3, 1);
    m_listThumbnails.SetView(LV_VIEW_ICON);
    m_listThumbnails.SetImageList(&m_thumbnails);
    m_listThumbnails.SetIconSpacing(135, 100);
    // Three blank pictures in the dialog's background colour stand in until a file is loaded. They
    // cannot be imported, because m_bLoaded is still false.
    for (int i = 0; i < 3; ++i)
        m_listThumbnails.InsertItem(
            i, QString(), m_thumbnails.Add(blankThumbnail(ColorRefToQColor(kBackground))));
    // Nothing is loaded or chosen yet. ShowLoadResult, OnThumbnailClick and OnFavouriteChosen
    // enable these buttons when their conditions are met.
    for (CButton* button : {&m_btnImport, &m_btnImportAll, &m_btnAddFavourite, &m_btnPreview, &m_btnRemove})
        button->EnableWindow(false);
    const struct {
        UINT id;
        const char16_t* key;
    } texts[] = {{IDC_BROWSE, u"Browse..."}, {IDC_FILE_LABEL, u"File :"},
        {IDC_ADD_FAVOURITE, u"Add to Favorites"}, {IDC_PREVIEW, u"Preview"}, {IDC_REMOVE, u"Remove"},
        {IDC_IMPORT, u"Import"}, {IDC_IMPORT_ALL, u"Import All"}, {IDC_CLOSE, u"Close"},
        {IDC_REPLACE, u"Replace Current Document"}};
    for (const auto& text : texts)
        if (CWnd* item = GetDlgItem(text.id))
            item->SetWindowText(importText(text.key));
    SetWindowText(importText(u"Import"));
    // Called directly because selecting a tab from code does not send TCN_SELCHANGE; without it
    // the controls of both tabs would show at once.
    OnTabChanged();
    CenterWindow();
    return TRUE;
}

void CImportFileDialog::BringBoardToFront()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame)
        return;
    // The order matters: raising the frame can cover the dialog, so the dialog is raised after it.
    frame->BringWindowToTop();
    // The dialog stays in front of the board it belongs to, also where no window manager
    // keeps an owned window above its owner.
    if (GetWidget() && IsWindowVisible())
        BringWindowToTop();
}

void CImportFileDialog::OnTabChanged()
{
    BringBoardToFront();
    // Anything but the second tab counts as Look In, including the case of no selected tab.
    const bool lookIn = m_tabs.GetCurSel() != 1;
    for (UINT id : {IDC_BROWSE, IDC_PATH, IDC_ADD_FAVOURITE, IDC_FILE_LABEL})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(lookIn ? SW_SHOW : SW_HIDE);
    for (UINT id : {IDC_FAVOURITES, IDC_PREVIEW, IDC_REMOVE})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(lookIn ? SW_HIDE : SW_SHOW);
}

void CImportFileDialog::OnBrowse()
{
    BringBoardToFront();
    FileChooserRequest request;
    request.owner = this;
    request.filters = QStringLiteral("KBX file(*.kbx)|*.kbx||");
    request.defaultExtension = QStringLiteral("kbx");
    request.hideReadOnly = true;
    const auto chosen = ChooseFile(request);
    // A cancelled chooser or a name without the expected ending changes nothing, so an earlier
    // preview stays usable.
    if (!chosen || !chosen->path.endsWith(QStringLiteral("kbx")))
        return;
    m_editPath.SetWindowText(chosen->path);
    ShowLoadResult(LoadPreview(chosen->path));
}

void CImportFileDialog::ShowLoadResult(bool loaded)
{
    m_bLoaded = loaded;
    m_btnImportAll.EnableWindow(loaded);
    m_btnAddFavourite.EnableWindow(loaded);
    // Loading never enables Import, since that also needs a selected page; OnThumbnailClick
    // enables it. OnImport tests the selection again, so an enabled button without a selection
    // does no harm.
    if (!loaded)
        m_btnImport.EnableWindow(false);
}

bool CImportFileDialog::LoadPreview(const QString& path)
{
    // The board holds its own document through a lock beside the file, which never keeps a
    // reader out: the file is read as it is, and the board's hold stays as it was.
    if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
        MessageBox(this, QStringLiteral("File Open Error!!"), QStringLiteral("boardapp"), MB_OK);
        return false;
    }
    // Remembered for OnImportAll, which opens this file again when the current document is to be
    // replaced.
    m_strLoadedPath = path;
    CMainFrame* frame = app_.GetMainFrame();
    CQuorNoteDoc* board = frame ? frame->GetActiveDocument() : nullptr;
    auto preview = std::make_unique<LxDocument>();
    bool decoded = false;
    try {
        LxDocUNArchiver reader;
        if (reader.LoadFile(path.toStdString())) {
            // With a board open, the preview decodes with the drawer, live image and install
            // folder of the board's host. Without one the pages are decoded with null in their
            // place.
            if (board) {
                DocumentHost& host = board->Host();
                preview->drawVisitor = host.DecorationDrawer();
                decoded = preview->decode(
                    reader, host.LiveImage(), host.LiveImagePicture(), host.InstallFolder());
            } else {
                decoded = preview->decode(reader, nullptr, nullptr, nullptr);
            }
        }
    } catch (const std::exception&) {
        // An exception while reading or decoding counts as a failed load and goes no further than
        // this.
        decoded = false;
    }
    // Replaces the earlier preview even when decoding failed, so that the thumbnails below belong
    // to the file just tried.
    m_pPreview = std::move(preview);
    if (decoded) {
        PrepareTextGraphics(*m_pPreview);
        for (int i = 0; i < m_pPreview->count; ++i)
            if (Canvas* page = m_pPreview->GetCanvas(i))
                RebuildVoteInformation(*page);
    }
    FillThumbnails();
    // A file that decodes but holds no pages is reported as not loaded, which keeps the import
    // buttons off.
    return decoded && m_pPreview->count >= 1;
}

void CImportFileDialog::FillThumbnails()
{
    // The items go before the image list, as they refer to its pictures by index.
    m_listThumbnails.DeleteAllItems();
    m_thumbnails.DeleteImageList();
    m_thumbnails.Create(importdialog::kThumbnailWidth, importdialog::kThumbnailHeight, ILC_COLOR32, 3, 1);
    m_listThumbnails.SetIconSpacing(135, 110);
    QImage picture = blankThumbnail(Qt::white);
    for (int i = 0; m_pPreview && i < m_pPreview->count; ++i) {
        Canvas* page = m_pPreview->GetCanvas(i);
        if (!page)
            continue;
        // One picture serves for every page, so it is whitened again to leave nothing of the page
        // before. A page without a placement is shown as plain white.
        picture.fill(Qt::white);
        if (const auto placement = importdialog::ThumbnailOf(page->size.Width, page->size.Height)) {
            {
                // The inner block ends this painter before the next one opens on the same picture,
                // as Qt allows one active painter per image.
                paint::Graphics graphics(&picture);
                // Keeps graphics that reach past the page's edge out of the margin around the
                // thumbnail.
                graphics.SetClip(paint::RectF(float(placement->x), float(placement->y),
                    float(placement->width), float(placement->height)));
                page->UpdateDrawForPrint(
                    graphics, placement->scale, float(placement->x), float(placement->y));
            }
            // The page's edge, so that a white page shows on the white list.
            QPainter edge(&picture);
            edge.setPen(QColor(0xA0, 0xA0, 0xA0));
            // A one-pixel outline covers one pixel more than the width given: at x = 10 and width
            // 100, passing 99 paints columns 10 to 109, exactly the page.
            edge.drawRect(placement->x, placement->y, placement->width - 1, placement->height - 1);
        }
        // OnImport uses the index of the selected item as the page index in the preview.
        m_listThumbnails.InsertItem(i, page->title, m_thumbnails.Add(picture));
    }
    m_listThumbnails.SetImageList(&m_thumbnails);
}

void CImportFileDialog::OnThumbnailClick()
{
    BringBoardToFront();
    // A click on empty space leaves no selection and switches Import off again. Before a file is
    // loaded, clicks on the blank pictures are ignored.
    if (m_bLoaded)
        m_btnImport.EnableWindow(m_listThumbnails.GetSelectedItem() >= 0);
}

void CImportFileDialog::ImportPages(const std::vector<int>& indexes, const QString& caption, bool grouped)
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!shown.view || !shown.document || !shown.model || !m_pPreview)
        return;
    CQuorNoteDoc& document = *shown.document;
    // Saved because the loop moves the view. With page 2 current and three pages to import, they
    // land at 3, 4 and 5, and the view ends on 3, the first of them.
    const int current = shown.view->pageIndex;
    // Opens one undo step that gathers the pages of a grouped import; addToOpenStep is cleared
    // after the loop to close it.
    if (grouped && shown.page)
        BeginUndoDataSet(document.undoContext, shown.page, caption);
    for (int index : indexes) {
        Canvas* source = m_pPreview->GetCanvas(index);
        // The document receives a clone, so the preview keeps its own pages for further imports.
        Canvas* copy = source ? source->Clone() : nullptr;
        if (!copy)
            continue;
        const int at = shown.view->pageIndex + 1;
        if (!document.InsertCanvasAfterCurrent(copy, nullptr)) {
            // A page the document did not take still belongs to this method and has to be freed
            // here.
            delete copy;
            continue;
        }
        RecordUndoCreateCanvas(document.undoContext, copy, at, caption);
        // Insertion happens after the current page, so moving on to the new page makes the next
        // one follow it and keeps the file's order.
        shown.view->SetCurrentCanvas(at);
        prepareImportedPage(*copy, document.undoContext);
    }
    document.undoContext.addToOpenStep = 0;
    document.SetModifiedFlag(TRUE);
    shown.view->SetCurrentCanvas(current + 1);
    shown.view->ExtendActivePageToWindow();
    app_.PageBrowser().RefreshThumbnails();
}

void CImportFileDialog::OnImport()
{
    BringBoardToFront();
    const int selected = m_listThumbnails.GetSelectedItem();
    if (!m_bLoaded || selected < 0)
        return;
    const BoardPage shown = CurrentBoardPage(app_);
    if (!shown.view || !shown.model)
        return;
    // The pages the import replaces go once the new page is in, each an undo step of its own,
    // so that the document is never without a page.
    std::vector<Canvas*> replaced;
    // Pointers are collected before the import, because the inserted page shifts the indexes of
    // those behind it.
    if (m_checkReplace.GetCheck() == BST_CHECKED)
        for (int i = 0; i < shown.model->count; ++i)
            replaced.push_back(shown.model->GetCanvas(i));
    ImportPages({selected}, importText(u"Import"), false);
    for (Canvas* page : replaced) {
        // With pages A, B, C and A current, importing X gives A, X, B, C. A is then deleted at
        // index 0, B at 1 and C at 1, which leaves X.
        const int index = indexOf(*shown.model, page);
        if (index < 0)
            continue;
        // DeleteCurrentPage works on the current page, so the page to delete is selected first.
        shown.view->SetCurrentCanvas(index);
        shown.document->DeleteCurrentPage();
    }
    if (!replaced.empty()) {
        // ImportPages refreshed the page browser before the deletions, so it is refreshed again
        // here.
        shown.view->SetCurrentCanvas(0);
        app_.PageBrowser().RefreshThumbnails();
    }
}

void CImportFileDialog::OnImportAll()
{
    BringBoardToFront();
    const BoardPage shown = CurrentBoardPage(app_);
    if (!m_bLoaded || !shown.view || m_listThumbnails.GetItemCount() == 0 || !m_pPreview)
        return;
    // Replacing opens the file as the document instead of copying pages. It uses m_strLoadedPath
    // and not the path field, since previewing a favourite does not change that field.
    if (m_checkReplace.GetCheck() == BST_CHECKED) {
        if (shown.document)
            shown.document->OnOpenDocument(m_strLoadedPath);
        return;
    }
    std::vector<int> all;
    for (int i = 0; i < m_pPreview->count; ++i)
        all.push_back(i);
    // Grouped, so that the imported pages share one undo step, unlike the single import.
    ImportPages(all, importText(u"Import All"), true);
}

void CImportFileDialog::OnAddFavourite()
{
    BringBoardToFront();
    const QString path = m_editPath.GetWindowText();
    if (path.isEmpty())
        return;
    // A path already in the list, compared exactly, is not added twice and gives no message. The
    // new entry reaches the file when the dialog closes.
    for (int i = 0; i < m_listFavourites.GetCount(); ++i)
        if (m_listFavourites.GetText(i) == path)
            return;
    m_listFavourites.AddString(path);
    MessageBox(
        this, importText(u"The file is added to favorites successfully."), QStringLiteral("boardapp"), MB_OK);
}

void CImportFileDialog::OnRemoveFavourite()
{
    BringBoardToFront();
    const int selected = m_listFavourites.GetCurSel();
    if (selected >= 0)
        m_listFavourites.DeleteString(UINT(selected));
    // Once the list is empty there is nothing left to remove or preview. While entries remain the
    // buttons stay on, and their handlers check for a selection themselves.
    if (m_listFavourites.GetCount() == 0) {
        m_btnRemove.EnableWindow(false);
        m_btnPreview.EnableWindow(false);
    }
}

void CImportFileDialog::OnFavouriteChosen()
{
    BringBoardToFront();
    if (m_listFavourites.GetCount() > 0) {
        m_btnRemove.EnableWindow(true);
        m_btnPreview.EnableWindow(true);
    }
}

void CImportFileDialog::OnPreviewFavourite()
{
    BringBoardToFront();
    const int selected = m_listFavourites.GetCurSel();
    if (selected < 0)
        return;
    const QString path = m_listFavourites.GetText(selected);
    if (!QFile::exists(path)) {
        // A favourite whose file no longer exists is dropped from the list, and the preview on
        // show stays as it is.
        m_listFavourites.DeleteString(UINT(selected));
        return;
    }
    ShowLoadResult(LoadPreview(path));
}

void CImportFileDialog::OnCloseDialog()
{
    BringBoardToFront();
    QStringList paths;
    for (int i = 0; i < m_listFavourites.GetCount(); ++i)
        paths << m_listFavourites.GetText(i);
    // The list box holds the edited favourites, so they are read and saved before the dialog ends.
    // Pages imported earlier are already in the document, whatever result is returned.
    importdialog::WriteFavourites(FavouritesFile(), paths);
    EndDialog(int(IDOK));
}

void CImportFileDialog::OnClose()
{
    // Closing the window takes the same path as the Close button, so the favourites are saved here
    // too.
    OnCloseDialog();
}

BOOL CImportFileDialog::OnEraseBkgnd(QPainter&)
{
    // Reports the background as done, because OnPaint fills the whole client area itself.
    return TRUE;
}

void CImportFileDialog::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.fillRect(QRect(0, 0, client.Width(), client.Height()), ColorRefToQColor(kBackground));
}
