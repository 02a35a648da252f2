/*
 * Fills in a file-open request whose callbacks build a panel of four previews and pass it each
 * newly highlighted path. While the chooser runs, the panel writes the chosen mode and page range
 * straight into the owning dialog object; once it returns, DoModal drops the panel and copies both
 * values to the statics. The mode number is also the index into the panel's arrays of previews and
 * radios, so the order stretch, center, fit, tile has to be the same in all of them.
 */
#include "whiteboard/library/media/CImagePreviewFileDlg.h"

#include "support/strings/Langtable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <array>

int CImagePreviewFileDlg::s_nChosenPageRange = CImagePreviewFileDlg::kCurrentPage;
int CImagePreviewFileDlg::s_nChosenMode = 0;

namespace {

using D = CImagePreviewFileDlg;

// The four captions can share one id because no handler or data exchange looks them up.
constexpr UINT kLabel = 0xFFFF;
constexpr int kMaxSelectionPath = 260;
constexpr int kDialogWidth = 630;

QString previewText(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(u"CBackgroundPreviewDlg", key, english));
}

// Template 8094 in pixels: 1.5 pixels to a horizontal dialog unit, 1.625 to a vertical one.
DialogTemplate previewTemplate()
{
    DialogTemplate t;
    // No class name and no title: a child of the file dialog, found by nobody else.
    t.className.clear();
    t.rect = RECT{0, 0, 620, 108};
    t.style = WS_POPUP;
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, QString text = {}, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, std::move(text), {}, {}, style});
    };
    // Columns from left to right, not in the order of the mode numbers; the ids connect them to
    // their modes. Each column is 123 pixels after the last, with the radio left of its preview:
    // Fit has its radio at 10 to 26 and its picture at 28 to 125.
    const struct {
        UINT preview, radio;
        int x, radioX;
        const char* caption;
    } modes[]
        = {{D::IDC_FIT, D::IDC_RADIO_FIT, 28, 10, "Fit"}, {D::IDC_TILE, D::IDC_RADIO_TILE, 151, 133, "Tile"},
            {D::IDC_CENTER, D::IDC_RADIO_CENTER, 274, 253, "Center"},
            {D::IDC_STRETCH, D::IDC_RADIO_STRETCH, 397, 378, "Stretch"}};
    for (const auto& m : modes) {
        control(kLabel, ControlKind::Static, RECT{m.x, 14, m.x + 97, 32}, QString::fromLatin1(m.caption));
        control(m.preview, ControlKind::OwnerDrawButton, RECT{m.x, 35, m.x + 97, 98},
            QString::fromLatin1(m.caption));
        // In Windows a BS_RADIOBUTTON, unlike the auto style, does not check itself when clicked;
        // SetMode sets the marks of all four.
        control(m.radio, ControlKind::Button, RECT{m.radioX, 58, m.radioX + 16, 74}, {}, BS_RADIOBUTTON);
    }
    return t;
}

// Folder names count too: "/scans.tif/notes.txt" passes, while "/photo.JPG" does not.
bool namesPicture(const QString& path)
{
    // As the selection's full path is searched: case-sensitive, anywhere in it.
    for (const char* extension : {".jpg", ".bmp", ".gif", ".tif", ".png"})
        if (path.contains(QLatin1String(extension)))
            return true;
    return false;
}

} // namespace

// Only prepares the request; nothing is shown before DoModal. The callbacks capture this, so the
// object has to outlive any use of the request.
CImagePreviewFileDlg::CImagePreviewFileDlg(CWnd* owner, QString installFolder)
    : m_strInstallFolder(std::move(installFolder))
{
    m_request.kind = FileChooserKind::Open;
    m_request.owner = owner;
    m_request.title = previewText(u"DlgTitle", u"Background Image Preview");
    // Pairs of label and pattern separated by bars, closed by a double bar; the first pair takes
    // all five types at once.
    m_request.filters = QStringLiteral(
        "(*.jpg;*.gif;*.bmp;*.tif;*.png)|*.jpg;*.gif;*.tif;*.bmp;*.png|Picture File (*.jpg)|*.jpg|Picture "
        "File "
        "(*.gif)|*.gif|Picture File (*.bmp)|*.bmp|Picture File (*.tif)|*.tif|Picture File (*.png)|*.png||");
    m_request.initialFolder = QStringLiteral("C:\\Documents and Settings\\All Users\\Documents\\My Pictures");
    // That folder is the other system's; here the user's own pictures folder stands for it.
    if (!QFileInfo(m_request.initialFolder).isDir())
        m_request.initialFolder = QFileInfo(QDir::homePath() + QStringLiteral("/Pictures")).isDir()
            ? QDir::homePath() + QStringLiteral("/Pictures")
            : QDir::homePath();
    m_request.fileMustExist = true;
    m_request.overwritePrompt = true;
    m_request.hideReadOnly = true;
    m_request.previewBelow = true;
    m_request.makePreview = [this](QWidget* fileDialog) { return MakePanel(fileDialog); };
    // The panel is null until makePreview has run and again after DoModal has dropped it, hence
    // the check.
    m_request.previewFile = [this](QWidget*, const QString& path) {
        if (m_pPanel)
            m_pPanel->OnSelectionChange(path);
    };
}

// Defined here, where PreviewPanel is complete, as unique_ptr needs the full type to delete the
// panel.
CImagePreviewFileDlg::~CImagePreviewFileDlg() = default;

QString CImagePreviewFileDlg::DefaultPicture() const
{
    // The separators are turned only after joining, so backslashes in the install folder change as
    // well: "/opt/app" leads to "/opt/app/ToolBarDialogImage/CounterPanelImage/flower.jpg".
    QString path = m_strInstallFolder + QStringLiteral("\\ToolBarDialogImage\\CounterPanelImage\\flower.jpg");
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QWidget* CImagePreviewFileDlg::MakePanel(QWidget* fileDialog)
{
    // A new panel for each dialog shown: the file dialog takes its window with it when it goes.
    m_pPanel = std::make_unique<PreviewPanel>(*this);
    // Repeated from DoModal, because a caller can also reach this callback through Request().
    m_nPageRange = kCurrentPage;
    m_nMode = 0;
    m_pPanel->Create(nullptr);
    QWidget* panel = m_pPanel->GetWidget();
    // Created without a parent and then moved in: the Qt::Widget flag makes the former top-level
    // window an embedded child. Qt hides a widget when its parent changes, so the show() at the
    // end is needed.
    panel->setParent(fileDialog, Qt::Widget);
    panel->setFixedSize(panel->size());
    // With any other kind of widget the cast gives null; the labels are then left alone and the
    // panel is still returned.
    if (auto* dialog = qobject_cast<QFileDialog*>(fileDialog)) {
        dialog->setLabelText(QFileDialog::LookIn, previewText(u"DirLabel", u"Look in:"));
        dialog->setLabelText(QFileDialog::FileName, previewText(u"FileName", u"File Name:"));
        dialog->setLabelText(QFileDialog::FileType, previewText(u"FileType", u"File of Type:"));
        dialog->setLabelText(QFileDialog::Accept, previewText(u"Place", u"Place"));
        dialog->setLabelText(QFileDialog::Reject, previewText(u"Cancel", u"Cancel"));
        dialog->setWindowTitle(m_request.title);
        dialog->move(200, 100);
        dialog->resize(kDialogWidth, dialog->sizeHint().height());
    }
    panel->show();
    return panel;
}

int CImagePreviewFileDlg::DoModal()
{
    m_nPageRange = kCurrentPage;
    m_nMode = 0;
    const std::optional<FileChooserResult> chosen = ChooseFile(m_request);
    m_pPanel.reset();
    // Read after ChooseFile, since the panel changes both members while it is open. The statics
    // are overwritten on cancel too, but m_strPath then keeps the path of the earlier run.
    s_nChosenPageRange = m_nPageRange;
    s_nChosenMode = m_nMode;
    if (!chosen)
        return IDCANCEL;
    m_strPath = chosen->path;
    return IDOK;
}

CImagePreviewFileDlg::PreviewPanel::PreviewPanel(CImagePreviewFileDlg& owner)
    : CDialog(previewTemplate())
    , owner_(owner)
{
    AddCommandHandler(IDC_RADIO_STRETCH, [this] { SetMode(0); });
    AddCommandHandler(IDC_RADIO_CENTER, [this] { SetMode(1); });
    AddCommandHandler(IDC_RADIO_FIT, [this] { SetMode(2); });
    AddCommandHandler(IDC_RADIO_TILE, [this] { SetMode(3); });
    AddCommandHandler(IDC_PAGE_RANGE, CBN_SELCHANGE, [this] {
        const int selected = m_cbPageRange.GetCurSel();
        // No selection is reported as -1 and leaves the range as it was. The range comes from the
        // item's data, so the order of the list does not matter.
        if (selected >= 0)
            owner_.m_nPageRange = int(m_cbPageRange.GetItemData(selected));
    });
}

// The page range box is absent here because it is not in the template; OnInitDialog creates it.
void CImagePreviewFileDlg::PreviewPanel::DoDataExchange()
{
    DDX_Control(IDC_STRETCH, m_btnStretch);
    DDX_Control(IDC_TILE, m_btnTile);
    DDX_Control(IDC_CENTER, m_btnCenter);
    DDX_Control(IDC_FIT, m_btnFit);
    DDX_Control(IDC_RADIO_STRETCH, m_radioStretch);
    DDX_Control(IDC_RADIO_CENTER, m_radioCenter);
    DDX_Control(IDC_RADIO_FIT, m_radioFit);
    DDX_Control(IDC_RADIO_TILE, m_radioTile);
}

BOOL CImagePreviewFileDlg::PreviewPanel::OnInitDialog()
{
    // As in MFC, the base call is what runs DoDataExchange, so it has to come before the button
    // members are used.
    CDialog::OnInitDialog();
    const QString stretch = previewText(u"tipStretch", u"Stretch to fill screen");
    const QString fit = previewText(u"tipFit", u"Fill to screen");
    const QString center = previewText(u"tipCenter", u"Center");
    const QString tile = previewText(u"tipTile", u"Tile");
    m_btnStretch.SetTooltip(&stretch);
    m_btnFit.SetTooltip(&fit);
    m_btnCenter.SetTooltip(&center);
    m_btnTile.SetTooltip(&tile);
    m_cbPageRange.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{511, 56, 611, 79}, this, IDC_PAGE_RANGE);
    const int all = m_cbPageRange.AddString(previewText(u"PageRangeForAll", u"All Pages"));
    m_cbPageRange.SetItemData(all, kAllPages);
    const int current = m_cbPageRange.AddString(previewText(u"PageRangeForThis", u"Current Page"));
    m_cbPageRange.SetItemData(current, kCurrentPage);
    m_cbPageRange.SetCurSel(current);
    // Set by hand, as SetCurSel sends no CBN_SELCHANGE in Windows and the handler would not run.
    owner_.m_nPageRange = kCurrentPage;
    SetMode(0);
    ShowPicture(owner_.DefaultPicture());
    return TRUE;
}

// A mode outside 0 to 3 makes at() throw; a negative one becomes a huge index and is caught the
// same way.
CButtonImageStyle& CImagePreviewFileDlg::PreviewPanel::Preview(int mode)
{
    const std::array<CButtonImageStyle*, 4> previews{&m_btnStretch, &m_btnCenter, &m_btnFit, &m_btnTile};
    return *previews.at(size_t(mode));
}

// Rewrites all four radios on each call, so that exactly one is checked for a mode from 0 to 3.
void CImagePreviewFileDlg::PreviewPanel::SetMode(int mode)
{
    owner_.m_nMode = mode;
    const std::array<CButton*, 4> radios{&m_radioStretch, &m_radioCenter, &m_radioFit, &m_radioTile};
    for (size_t i = 0; i < radios.size(); ++i)
        radios[i]->SetCheck(int(i) == mode ? BST_CHECKED : BST_UNCHECKED);
}

void CImagePreviewFileDlg::PreviewPanel::OnSelectionChange(const QString& path)
{
    // Cut before the checks: a path of 270 characters loses its last ten, extension included, and
    // normally ends up with the default picture. Only the preview is affected, as DoModal returns
    // the chooser's full path.
    const QString selection = path.left(kMaxSelectionPath);
    if (!namesPicture(selection) || !QFileInfo(selection).isFile())
        ShowPicture(owner_.DefaultPicture());
    else
        ShowPicture(selection);
}

void CImagePreviewFileDlg::PreviewPanel::ShowPicture(const QString& path)
{
    for (int mode = 0; mode < 4; ++mode)
        Preview(mode).SetImageFile(path);
}
