/*
 * Builds the dialog and turns its clicks into calls on PageBackgroundChoices, which changes the
 * page at once. Each handler fetches the page afresh through Page(), so no page pointer is kept
 * between clicks. The colour and file pickers are replaceable functions that default to Qt's
 * dialogs; a handler that opens one looks for a page first, so nobody is asked for a choice that
 * has nowhere to go. Switching the fill kind only swaps the visible controls and leaves the page
 * as it is.
 */
#include "whiteboard/view/dialogs/CSetBackground.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ui/CButton.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

using Choices = PageBackgroundChoices;

constexpr DWORD kCheck = BS_AUTOCHECKBOX;

// The controls of the three fills share the area right of the check boxes: Browse lies over Red,
// and the hatch list over both, so only one set may be visible at a time. The hatch list is not in
// this template; OnInitDialog creates it.
DialogTemplate setBackgroundTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Set Background");
    t.rect = RECT{0, 0, 360, 200};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{Choices::IDC_SOLID, ControlKind::Button, RECT{16, 14, 130, 36},
                      QStringLiteral("Solid fill"), {}, {}, kCheck},
        {Choices::IDC_IMAGE, ControlKind::Button, RECT{16, 44, 130, 66}, QStringLiteral("Image fill"), {}, {},
            kCheck},
        {Choices::IDC_PATTERN, ControlKind::Button, RECT{16, 74, 130, 96}, QStringLiteral("Pattern fill"), {},
            {}, kCheck},
        {Choices::IDC_RED, ControlKind::Button, RECT{144, 14, 194, 40}, QStringLiteral("Red"), {}, {}},
        {Choices::IDC_GREEN, ControlKind::Button, RECT{198, 14, 248, 40}, QStringLiteral("Green"), {}, {}},
        {Choices::IDC_BLUE, ControlKind::Button, RECT{252, 14, 302, 40}, QStringLiteral("Blue"), {}, {}},
        {Choices::IDC_MORE, ControlKind::Button, RECT{144, 48, 302, 74}, QStringLiteral("More"), {}, {}},
        {Choices::IDC_BROWSE, ControlKind::Button, RECT{144, 14, 244, 40}, QStringLiteral("Browse"), {}, {}},
        {Choices::IDC_FOREGROUND, ControlKind::Button, RECT{144, 48, 244, 74},
            QStringLiteral("Foregound Color"), {}, {}},
        {Choices::IDC_BACKGROUND, ControlKind::Button, RECT{248, 48, 348, 74},
            QStringLiteral("Background Color"), {}, {}},
        {IDOK, ControlKind::Button, RECT{180, 160, 260, 186}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{266, 160, 346, 186}, QStringLiteral("Cancel"), {}, {}}};
    return t;
}

// A COLORREF keeps red in its low byte, so 0x000000FF opens the picker on QColor(255, 0, 0). Qt
// reports a cancelled dialog as an invalid colour.
std::optional<COLORREF> askQtColor(COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(
        QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)));
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(BYTE(chosen.red()), BYTE(chosen.green()), BYTE(chosen.blue()));
}

// Qt returns a null string on cancel, which OnBrowse sees as an empty path.
QString askQtPicture()
{
    return QFileDialog::getOpenFileName(nullptr, {}, {},
        QStringLiteral(
            "BMP Files (*.bmp);;JPEG Files (*.jpg);;GIF Files (*.gif);;TIFF Files (*.tif);;PNG Files "
            "(*.png)"));
}

} // namespace

CSetBackground::CSetBackground()
    : CLxBaseDialog(setBackgroundTemplate())
    , m_pfnChooseColor(askQtColor)
    , m_pfnChoosePicture(askQtPicture)
{
    AddCommandHandler(Choices::IDC_SOLID, [this] { ShowFill(Choices::Fill::Solid, Choices::IDC_SOLID); });
    AddCommandHandler(Choices::IDC_IMAGE, [this] { ShowFill(Choices::Fill::Image, Choices::IDC_IMAGE); });
    AddCommandHandler(
        Choices::IDC_PATTERN, [this] { ShowFill(Choices::Fill::Pattern, Choices::IDC_PATTERN); });
    // These constants are already opaque ARGB, while picker results go through AskColor for that.
    // Without a page SetColor does nothing.
    AddCommandHandler(Choices::IDC_RED, [this] { m_choices.SetColor(Page(), 0xFFFF0000); });
    AddCommandHandler(Choices::IDC_GREEN, [this] { m_choices.SetColor(Page(), 0xFF00FF00); });
    AddCommandHandler(Choices::IDC_BLUE, [this] { m_choices.SetColor(Page(), 0xFF0000FF); });
    AddCommandHandler(Choices::IDC_MORE, [this] {
        if (Canvas* page = Page())
            if (const auto color = AskColor())
                m_choices.SetColor(page, *color);
    });
    AddCommandHandler(Choices::IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(Choices::IDC_HATCH, CBN_SELCHANGE, [this] { OnHatchChanged(); });
    AddCommandHandler(Choices::IDC_FOREGROUND, [this] {
        if (Canvas* page = Page())
            if (const auto color = AskColor())
                m_choices.ChooseForeground(page, *color);
    });
    AddCommandHandler(Choices::IDC_BACKGROUND, [this] {
        if (Canvas* page = Page())
            if (const auto color = AskColor())
                m_choices.ChooseBackground(page, *color);
    });
    AddCommandHandler(IDOK, [this] { EndDialog(IDOK); });
    AddCommandHandler(IDCANCEL, [this] { OnCancel(); });
}

CSetBackground::~CSetBackground() = default;

BOOL CSetBackground::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    // Has to exist before ShowFill runs below: ShowFill finds controls by id and skips missing
    // ones, so a list created later would not be hidden for the solid fill.
    m_hatchList.Create(CBS_DROPDOWNLIST, RECT{144, 14, 348, 40}, this, Choices::IDC_HATCH);
    for (int i = 0; i < Choices::kHatchCount; ++i)
        m_hatchList.AddString(Choices::HatchName(i));
    // Entry 0 matches the initial hatchIndex, so a pattern colour chosen before any hatch uses the
    // one on display.
    m_hatchList.SetCurSel(0);
    ShowFill(Choices::Fill::Solid, Choices::IDC_SOLID);
    return TRUE;
}

// Makes the check boxes act as radio buttons. An auto check box toggles itself when clicked, so a
// second click would clear it; setting all three here puts the mark back.
void CSetBackground::ShowFill(PageBackgroundChoices::Fill fill, UINT checked)
{
    for (const UINT id : {Choices::IDC_SOLID, Choices::IDC_IMAGE, Choices::IDC_PATTERN})
        if (auto* box = dynamic_cast<CButton*>(GetDlgItem(id)))
            box->SetCheck(id == checked ? 1 : 0);
    for (const auto& [id, shown] : Choices::Visibility(fill))
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

Canvas* CSetBackground::Page() const
{
    return m_pfnCurrentPage ? m_pfnCurrentPage() : nullptr;
}

// The picker starts at white, whatever the page's present colour. A choice of RGB(1, 2, 3) comes
// back as 0xFF010203; a cancelled or unset picker gives none.
std::optional<uint32_t> CSetBackground::AskColor() const
{
    const auto chosen = m_pfnChooseColor ? m_pfnChooseColor(RGB(255, 255, 255)) : std::nullopt;
    if (!chosen)
        return std::nullopt;
    return Choices::ArgbFromColorRef(*chosen);
}

void CSetBackground::OnBrowse()
{
    Canvas* page = Page();
    if (!page || !m_pfnChoosePicture)
        return;
    const QString path = m_pfnChoosePicture();
    if (!path.isEmpty())
        m_choices.SetPicture(page, path);
}

void CSetBackground::OnHatchChanged()
{
    // The list position serves directly as the hatch index, which holds because OnInitDialog adds
    // the names in index order. It is negative while nothing is selected.
    const int chosen = m_hatchList.GetCurSel();
    if (Canvas* page = Page(); page && chosen >= 0) {
        m_choices.ChooseHatch(page, chosen);
        page->rootGraphic->subjectDidChanged();
    }
}
