/*
 * Shows one picture file in a child dialog with header buttons, a title and a picture area.
 * ShowPicture reads the file into m_picture, and the area, which holds a reference to that member,
 * draws it at its next paint. The Back button empties the picture and then tells the parent.
 */
#include "whiteboard/library/views/CImagePreviewCtrl.h"

#include "support/strings/LocalText.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryPagesRules.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

DialogTemplate previewTemplate(QSize size)
{
    DialogTemplate t;
    t.className = QStringLiteral("CImagePreviewCtrl");
    t.title = QStringLiteral("Image");
    t.rect = RECT{0, 0, size.width(), size.height()};
    t.style = WS_CHILD;
    return t;
}

} // namespace

// The picture area: paints the held picture into its own size.
class CImagePreviewCtrl::Area : public CWnd {
public:
    // Keeps a reference, not a copy: the owner changes its picture and calls Invalidate, and the
    // next paint shows it.
    explicit Area(const QImage& picture)
        : picture_(picture)
    {
    }

protected:
    void OnPaint(QPainter& dc) override
    {
        const RECT client = GetClientRect();
        const QSize area(client.right - client.left, client.bottom - client.top);
        // The last picture's edges would stay beside a smaller one.
        dc.fillRect(QRect(QPoint(0, 0), area), Qt::white);
        // With no picture held, or one that could not be read, the area stays white.
        if (picture_.isNull())
            return;
        dc.setRenderHint(QPainter::SmoothPixmapTransform);
        dc.drawImage(LibraryPages::PicturePlace(area, picture_.size()), picture_);
    }

private:
    const QImage& picture_;
};

const CImagePreviewCtrl::Layout CImagePreviewCtrl::kLibraryWindow{
    QSize(232, 163), RECT{0, 0, 180, 17}, 176, RECT{0, 17, 232, 165}, true};
const CImagePreviewCtrl::Layout CImagePreviewCtrl::kLibraryManager{
    QSize(620, 487), RECT{0, 0, 500, 17}, 595, RECT{0, 20, 620, 487}, false};

// m_picture is declared after m_pArea and so is not yet constructed when the area is made. That
// works because the area only binds the reference and reads it when painting.
CImagePreviewCtrl::CImagePreviewCtrl(QString installFolder, const Layout& layout)
    : CDialog(previewTemplate(layout.size))
    , m_strInstallFolder(std::move(installFolder))
    , m_layout(layout)
    , m_pArea(std::make_unique<Area>(m_picture))
{
    AddCommandHandler(IDC_BACK, [this] { OnBack(); });
}

// Defined here because the header only declares Area, and deleting it through unique_ptr needs the
// full type.
CImagePreviewCtrl::~CImagePreviewCtrl() = default;

CWnd& CImagePreviewCtrl::PictureArea()
{
    return *m_pArea;
}

bool CImagePreviewCtrl::CreateView(CWnd* parent, int x, int y)
{
    if (!Create(parent))
        return false;
    // Hidden until asked for, also when the parent shows.
    ShowWindow(SW_HIDE);
    MoveWindow(x, y, m_layout.size.width(), m_layout.size.height());
    return true;
}

BOOL CImagePreviewCtrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_header.Create(this, m_strInstallFolder, m_layout.backX);
    m_header.Back().SetTooltip(LocalText(u"CMyLibraryDialog", u"Return", u"Return"));
    if (!m_layout.viewButtons)
        m_header.HideViewButtons();
    // The title starts empty; ShowPicture fills it.
    m_title.CreateEx(
        0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE, m_layout.title, this, IDC_TITLE);
    m_pArea->CreateEx(
        0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE, m_layout.picture, this, IDC_PICTURE);
    return TRUE;
}

void CImagePreviewCtrl::ShowPicture(const QString& path)
{
    m_strPath = path;
    m_strName = QFileInfo(path).fileName();
    QImageReader reader(path);
    // Turns the picture as its stored orientation asks, for example a photo taken upright.
    reader.setAutoTransform(true);
    // A failed read gives a null image, which also replaces the last picture, so no old picture
    // stays under the new name.
    m_picture = reader.read();
    m_title.SetWindowText(m_strName);
    m_pArea->Invalidate(false);
}

void CImagePreviewCtrl::OnBack()
{
    // The picture is let go before the parent hears of it, so its memory is free while the parent
    // goes on.
    m_picture = QImage();
    m_pArea->Invalidate(false);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_CLOSE_IMAGE);
}
