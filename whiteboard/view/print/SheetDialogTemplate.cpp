/*
 * Builds the control table for the print and PDF export dialogs and paints the frames behind the
 * controls. One list of groups feeds both halves: the template sets each caption on its frame's
 * top edge, and the painter draws a group's frame only when the dialog has that caption control.
 * Leaving a caption out of the template therefore drops its frame too, without the painter knowing
 * the dialog's kind. Captions, controls and frames share one 640 x 615 space, so a frame and what
 * stands in it must be moved together.
 */
#include "whiteboard/view/print/SheetDialogTemplate.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/view/print/SheetDialog.h"

#include <QPainter>

namespace {

using D = SheetDialog;

// Controls of the print dialog that the PDF dialog lacks.
constexpr UINT kPrinterLabel = 462, kPrinterList = 1139, kProperties = 1025, kCopiesLabel = 1092,
               kCopies = 1154;

struct Group {
    UINT captionId; // the group's caption, a static at the frame's top
    RECT frame;
    bool printOnly;
};

// Neighbouring frames stand 10 apart and a caption rises 8 above its own frame, so it stays clear
// of the frame before it.
constexpr Group kGroups[] = {
    {D::IDC_GROUP_COPIES, RECT{380, 92, 630, 140}, true},
    {D::IDC_GROUP_RANGE, RECT{380, 150, 630, 266}, false},
    {D::IDC_GROUP_HANDOUT, RECT{380, 276, 630, 388}, false},
    {D::IDC_GROUP_HEADER_FOOTER, RECT{380, 398, 630, 532}, false},
};

// The preview sheet runs from x 25 to 355 (SheetPreview's kLeft and kWidth), which leaves 10 free
// on either side here; change them together.
constexpr RECT kPreviewFrame{15, 10, 365, 530};

} // namespace

DialogTemplate SheetDialogTemplate(SheetDialogKind kind)
{
    const bool print = kind == SheetDialogKind::Print;
    DialogTemplate t;
    t.title = print ? QStringLiteral("Print") : QStringLiteral("Export PDF");
    t.rect = RECT{0, 0, 640, 615};
    t.style = WS_POPUP | WS_CAPTION;
    const auto add = [&t](UINT id, ControlKind controlKind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, controlKind, rect, {}, {}, {}, style});
    };
    if (print) {
        add(kPrinterLabel, ControlKind::Static, RECT{385, 10, 625, 28});
        add(kPrinterList, ControlKind::Button, RECT{385, 30, 625, 54}, CBS_DROPDOWNLIST);
        add(kProperties, ControlKind::Button, RECT{505, 60, 625, 84});
        add(kCopiesLabel, ControlKind::Static, RECT{390, 110, 530, 132});
        add(kCopies, ControlKind::Edit, RECT{535, 110, 620, 132}, ES_NUMBER);
    }
    // The range group's frame starts at 380, 150, so its caption covers 388 to 622 across and 142
    // to 160 down, over the frame's top line.
    for (const Group& group : kGroups)
        if (print || !group.printOnly)
            add(group.captionId, ControlKind::Static,
                RECT{group.frame.left + 8, group.frame.top - 8, group.frame.right - 8, group.frame.top + 10});
    // In Win32 a BS_CHECKBOX does not change its own mark on a click, so the dialog must set these
    // three; the BS_AUTOCHECKBOX ones below toggle themselves.
    add(D::IDC_ALL, ControlKind::Button, RECT{390, 166, 620, 186}, BS_CHECKBOX);
    add(D::IDC_CURRENT_PAGE, ControlKind::Button, RECT{390, 190, 620, 210}, BS_CHECKBOX);
    add(D::IDC_SELECTION, ControlKind::Button, RECT{390, 214, 480, 234}, BS_CHECKBOX);
    add(D::IDC_SELECTION_TEXT, ControlKind::Edit, RECT{485, 212, 620, 234}, ES_AUTOHSCROLL);
    add(D::IDC_SELECTION_HINT, ControlKind::Static, RECT{485, 238, 620, 258});
    add(D::IDC_LABEL_COLUMNS, ControlKind::Static, RECT{390, 292, 450, 314});
    add(D::IDC_COLUMNS, ControlKind::Button, RECT{455, 292, 525, 314}, CBS_DROPDOWNLIST);
    add(D::IDC_LABEL_ROWS, ControlKind::Static, RECT{390, 318, 450, 340});
    add(D::IDC_ROWS, ControlKind::Button, RECT{455, 318, 525, 340}, CBS_DROPDOWNLIST);
    add(D::IDC_SHOW_TITLES, ControlKind::Button, RECT{390, 344, 620, 362}, BS_AUTOCHECKBOX);
    add(D::IDC_SHOW_BORDERS, ControlKind::Button, RECT{390, 364, 620, 382}, BS_AUTOCHECKBOX);
    const struct {
        UINT check, label, edit;
        int y;
    } texts[] = {{D::IDC_SHOW_HEADER, D::IDC_LABEL_HEADER, D::IDC_HEADER_TEXT, 414},
        {D::IDC_SHOW_FOOTER, D::IDC_LABEL_FOOTER, D::IDC_FOOTER_TEXT, 442},
        {D::IDC_SHOW_DATE, D::IDC_LABEL_DATE, D::IDC_DATE_TEXT, 470}};
    for (const auto& row : texts) {
        add(row.check, ControlKind::Button, RECT{390, row.y, 406, row.y + 22}, BS_AUTOCHECKBOX);
        add(row.label, ControlKind::Static, RECT{408, row.y, 472, row.y + 22});
        add(row.edit, ControlKind::Edit, RECT{475, row.y, 620, row.y + 22}, ES_AUTOHSCROLL);
    }
    add(D::IDC_SHOW_PAGE_NUMBERS, ControlKind::Button, RECT{390, 500, 620, 520}, BS_AUTOCHECKBOX);
    add(D::IDC_SHEET_COUNTER, ControlKind::Static, RECT{150, 544, 226, 564});
    // These four get a size but no place of their own: they lie on top of each other at the corner
    // until they are moved.
    for (UINT picture : {D::IDC_PREVIOUS, D::IDC_NEXT, D::IDC_PORTRAIT, D::IDC_LANDSCAPE})
        add(picture, ControlKind::OwnerDrawButton, RECT{0, 0, 24, 24});
    add(IDOK, ControlKind::Button, RECT{420, 575, 515, 603});
    add(IDCANCEL, ControlKind::Button, RECT{525, 575, 620, 603});
    return t;
}

RECT SheetPreviewFrame()
{
    return kPreviewFrame;
}

void PaintGroupFrames(const CDialog& dialog, QPainter& dc)
{
    dc.save();
    dc.setPen(QColor(0xA0, 0xA0, 0xA0));
    dc.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size given to drawRect; with the 1 taken
    // off, a frame from 380 to 630 has its right line at 629, inside the rectangle.
    const auto frame
        = [&dc](const RECT& r) { dc.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1)); };
    for (const Group& group : kGroups)
        if (dialog.GetDlgItem(group.captionId))
            frame(group.frame);
    frame(kPreviewFrame);
    dc.restore();
}
