/*
 * Draws a student's cursor as a small topmost window that lets the mouse through. The colour given
 * at construction picks one picture for each cursor kind when the dialog is set up, and
 * SetCursorKind then switches picture and window shape together. The shape bitmaps have to be
 * registered before a kind is set, as the shape is built from them. Moves are posted to the UI
 * thread and reach the window through a shared pointer that the destructor clears.
 */
#include "whiteboard/response/pens/CStudentCursor.h"

#include "platform/ui/UiThread.h"
#include "platform/ui/WindowRegion.h"
#include "whiteboard/shell/controls/BitmapResource.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QPainter>

namespace {

// In the order of the colour numbers 1 to 6, so colour 1 is Blue and colour 6 is Red.
constexpr const char* kColourNames[] = {"Blue", "Green", "Brown", "Purple", "DarkBrown", "Red"};
// By kind: select, pen, large eraser, small eraser.
constexpr const char* kPictureStems[]
    = {"SelectCursor-", "PenCursor-", "EraserCursorLarge-", "EraserCursorSmall-"};
constexpr int kSide = 37;
const QString kCursorFolder = QStringLiteral("/ToolBarDialogImage/MultiInputPanelCursor/");

DialogTemplate cursorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("StudentCursor");
    t.rect = RECT{0, 0, kSide, kSide};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    return t;
}

QString imagePath(const std::filesystem::path& installFolder, const QString& name)
{
    return QString::fromStdU16String(installFolder.u16string()) + kCursorFolder + name;
}

} // namespace

CStudentCursor::CStudentCursor(int colour, std::filesystem::path installFolder)
    : CDialog(cursorTemplate())
    , m_colour(int8_t(colour))
    , m_installFolder(std::move(installFolder))
    , m_self(std::make_shared<CStudentCursor*>(this))
{
}

// Moves still waiting in the queue share this holder, which outlives the cursor; they find null in
// it and do nothing.
CStudentCursor::~CStudentCursor()
{
    *m_self = nullptr;
}

void CStudentCursor::RegisterShapeBitmaps(const std::filesystem::path& installFolder)
{
    for (const UINT id : kShapeBitmaps)
        RegisterBitmapResource(id, imagePath(installFolder, QStringLiteral("CursorShape-%1.png").arg(id)));
}

QRegion CStudentCursor::ShapeOf(UINT bitmap)
{
    // A bitmap that cannot be loaded gives the same empty region that SetCursorKind sets for a
    // kind out of range.
    const QImage picture = LoadBitmapResource(bitmap);
    if (picture.isNull())
        return {};
    return RegionFromOpaquePixels(picture);
}

BOOL CStudentCursor::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The mouse passes through to the board below; the window is fully opaque where it shows.
    ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    // Only the alpha value counts here: without LWA_COLORKEY the colour passed is ignored.
    SetLayeredWindowAttributes(0xC0C0C0, 255, LWA_ALPHA);
    // Any other colour leaves the pictures null, and OnPaint then draws nothing.
    if (m_colour >= 1 && m_colour <= 6) {
        for (size_t kind = 0; kind < m_pictures.size(); ++kind)
            m_pictures[kind] = LoadSkinPicture(imagePath(m_installFolder,
                QLatin1String(kPictureStems[kind]) + QLatin1String(kColourNames[m_colour - 1]) + ".png"));
    }
    SetCursorKind(kSelect);
    Invalidate();
    ShowWindow(SW_SHOWNA);
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CStudentCursor::SetCursorKind(int kind)
{
    m_kind = int8_t(kind);
    if (kind >= 0 && kind < int(kShapeBitmaps.size()))
        SetWindowRgn(ShapeOf(kShapeBitmaps[size_t(kind)]), true);
    else
        SetWindowRgn(QRegion(), true);
    Invalidate(false);
}

void CStudentCursor::MoveTo(POINT topLeft)
{
    // The holder and the point are captured by value instead of this, since the cursor may be gone
    // by the time the move runs.
    UiThread::Post([self = m_self, topLeft] {
        CStudentCursor* cursor = *self;
        if (!cursor || !cursor->GetSafeHwnd())
            return;
        // Only a cursor whose pen draws shows: the timer moves the free ones too.
        cursor->SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void CStudentCursor::OnPaint(QPainter& dc)
{
    if (m_kind < 0 || m_kind >= int(m_pictures.size()) || m_pictures[size_t(m_kind)].isNull())
        return;
    // Source mode copies the picture's pixels, alpha included, instead of blending them with what
    // was there before.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc.drawImage(0, 0, m_pictures[size_t(m_kind)]);
}
