#pragma once
// Whether every text of a dialog lies whole in its control at the size it is meant for: each
// text a control draws (ShowsTexts), measured with its font against its box, that box inside
// the control, the font not made smaller to fit, and every button showing its caption.

#include "platform/ui/CDialog.h"
#include "platform/ui/TextFit.h"

#include <QWidget>
#include <string>
#include <vector>

namespace utilitytest {

struct TextCheck {
    std::vector<std::string> faults;
    int measured = 0;
};

// The dialog's template controls and the ones it made itself (extraIds).
inline TextCheck CheckDialogTexts(const CDialog& dialog, const std::vector<UINT>& extraIds = {})
{
    TextCheck check;
    std::vector<std::pair<UINT, bool>> controls; // id, is a button
    for (const DialogControl& control : dialog.Template().controls)
        controls.emplace_back(control.id, control.kind == ControlKind::Button);
    for (UINT id : extraIds)
        controls.emplace_back(id, false);
    for (const auto& [id, button] : controls) {
        const std::string where = "control " + std::to_string(id);
        CWnd* window = dialog.GetDlgItem(id);
        const auto* texts = dynamic_cast<const ShowsTexts*>(window);
        if (!window || !texts || !window->GetWidget()) {
            check.faults.push_back(where + " draws no texts it can tell");
            continue;
        }
        const std::vector<ShownText> shown = texts->ShownTexts();
        if (button && shown.size() != 1)
            check.faults.push_back(where + " is a button without its caption");
        const RECT client = window->GetClientRect();
        const QFont font = window->GetWidget()->font();
        for (const ShownText& text : shown) {
            ++check.measured;
            const std::string what = where + " \"" + text.text.toStdString() + "\"";
            if (!QRect(0, 0, client.Width(), client.Height()).contains(text.box))
                check.faults.push_back(what + " is drawn outside its control");
            if (!TextFit::Fits(text.text, text.font, text.box, text.flags))
                check.faults.push_back(what + " does not fit");
            if (text.font.pixelSize() != font.pixelSize() || text.font.pointSizeF() != font.pointSizeF())
                check.faults.push_back(what + " is drawn smaller to fit");
        }
    }
    return check;
}

} // namespace utilitytest
