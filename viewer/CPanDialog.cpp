/*
 * Shows four arrow buttons in a shaped popup and turns their clicks into single camera pan calls.
 * Each click handler goes through Step, which drops clicks while m_bResting is set and clears the
 * flag by a timer. FollowPointer, called with the pointer's position and the view's rectangle,
 * decides when the popup appears, moves or hides. CreatePanel must have succeeded first; until
 * there is a window, FollowPointer does nothing.
 */
#include "viewer/CPanDialog.h"

#include "platform/ui/WindowMessages.h"
#include "whiteboard/camera/control/CameraController.h"

#include <QTimer>

namespace viewer {

namespace {

// The 1 x 1 button rectangles are placeholders; OnInitDialog gives the buttons their real place
// and size.
DialogTemplate panTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CPanDialog");
    t.rect = RECT{0, 0, CPanDialog::kSize, CPanDialog::kSize};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (UINT id : {UINT(CPanDialog::IDC_UP), UINT(CPanDialog::IDC_LEFT), UINT(CPanDialog::IDC_RIGHT),
             UINT(CPanDialog::IDC_DOWN)})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

struct PanLook {
    CHoverPNGButton CPanDialog::*button;
    const char* stem;
    int x, y;
};

// Positions are relative to the overlay's top-left corner and form a cross.
constexpr PanLook kPanLooks[] = {
    {&CPanDialog::m_btnUp, "PANUp", 22, -1},
    {&CPanDialog::m_btnLeft, "PANLeft", 0, 22},
    {&CPanDialog::m_btnRight, "PANRight", 47, 22},
    {&CPanDialog::m_btnDown, "PANDown", 22, 50},
};

} // namespace

// A view with left 100 and bottom 530 gives left 115, top 440, right 183 and bottom 508.
RECT CPanDialog::PlaceOver(const RECT& view)
{
    return RECT{view.left + 15, view.bottom - 90, view.left + 15 + kSize, view.bottom - 90 + kSize};
}

CPanDialog::CPanDialog(std::filesystem::path skinFolder, CameraController& camera)
    : CLxBaseDialog(panTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_camera(camera)
{
    AddCommandHandler(IDC_UP, [this] { OnPanUp(); });
    AddCommandHandler(IDC_LEFT, [this] { OnPanLeft(); });
    AddCommandHandler(IDC_RIGHT, [this] { OnPanRight(); });
    AddCommandHandler(IDC_DOWN, [this] { OnPanDown(); });
}

CPanDialog::~CPanDialog() = default;

// The window stays hidden until FollowPointer finds the pointer over its place.
bool CPanDialog::CreatePanel(CWnd* owner)
{
    if (!Create(owner))
        return false;
    const std::filesystem::path folder = m_skinFolder / "ControlPanel" / "DoccamPanel";
    SetBackgroundImage(QString::fromStdU16String((folder / "Pan.png").u16string()));
    SetRegionFromImage(QString::fromStdU16String((folder / "Pan-Shape.png").u16string()));
    ShowWindow(SW_HIDE);
    return true;
}

void CPanDialog::DoDataExchange()
{
    DDX_Control(IDC_UP, m_btnUp);
    DDX_Control(IDC_LEFT, m_btnLeft);
    DDX_Control(IDC_RIGHT, m_btnRight);
    DDX_Control(IDC_DOWN, m_btnDown);
}

LRESULT CPanDialog::OnNcHitTest(POINT)
{
    return HTNOWHERE;
}

BOOL CPanDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const std::filesystem::path folder = m_skinFolder / "ControlPanel" / "DoccamPanel";
    for (const PanLook& look : kPanLooks) {
        CHoverPNGButton& button = this->*look.button;
        const QString stem = QString::fromStdU16String((folder / look.stem).u16string());
        button.LoadPNG(stem + QStringLiteral("_Up.png"), 0);
        button.LoadPNG(stem + QStringLiteral("_Focus.png"), 2);
        button.m_nHoverStyle = 2;
        // Sizes are taken from the button after its pictures are loaded.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    }
    return TRUE;
}

// Takes the pan step as a pointer to member so that all four directions share one rest. A click
// during the rest is dropped, not queued, whichever arrow it comes from.
void CPanDialog::Step(void (CameraController::*pan)())
{
    if (m_bResting)
        return;
    (m_camera.*pan)();
    // The rest spaces the steps without holding the UI thread.
    m_bResting = true;
    // With m_rest as the context object, Qt drops the callback once the overlay is destroyed, so
    // it cannot write to a dead flag.
    QTimer::singleShot(kRestMs, &m_rest, [this] { m_bResting = false; });
}

void CPanDialog::OnPanUp()
{
    Step(&CameraController::CamPanUp);
}

void CPanDialog::OnPanLeft()
{
    Step(&CameraController::CamPanLeft);
}

void CPanDialog::OnPanRight()
{
    Step(&CameraController::CamPanRight);
}

void CPanDialog::OnPanDown()
{
    Step(&CameraController::CamPanDown);
}

// Tests the place, not the window, so it works while the overlay is hidden. Right and bottom edges
// are outside: for a place from 115 to 183, x = 182 is over it and 183 is not.
void CPanDialog::FollowPointer(POINT screen, const RECT& view)
{
    if (!GetSafeHwnd())
        return;
    const RECT place = PlaceOver(view);
    const bool over = screen.x >= place.left && screen.x < place.right && screen.y >= place.top
        && screen.y < place.bottom;
    if (over) {
        const RECT now = GetWindowRect();
        if (now.left != place.left || now.top != place.top)
            SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // SW_SHOWNA shows the overlay without taking activation from the window in use.
        if (!IsWindowVisible())
            ShowWindow(SW_SHOWNA);
    } else if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
    }
}

} // namespace viewer
