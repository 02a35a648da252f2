/*
 * Builds a question with two buttons in two steps: the template gives the window its layout and
 * English labels, and once the dialog has been created the second function puts in the question,
 * the title and the localized button words.
 */
#include "whiteboard/shell/dialogs/YesNoQuestion.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

DialogTemplate YesNoQuestionTemplate(const QString& title, DWORD exStyle)
{
    DialogTemplate t;
    t.title = title;
    t.rect = RECT{0, 0, 380, 130};
    t.style = WS_POPUP | WS_CAPTION;
    t.exStyle = exStyle;
    t.controls = {{IDC_QUESTION_TEXT, ControlKind::Static, RECT{16, 14, 364, 64}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{100, 80, 180, 106}, QStringLiteral("Yes"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{200, 80, 280, 106}, QStringLiteral("No"), {}, {}}};
    return t;
}

void SetYesNoQuestionTexts(CDialog& dialog, const QString& question, const QString& title)
{
    // The controls must exist by now, as what GetDlgItem returns is used directly.
    dialog.GetDlgItem(IDC_QUESTION_TEXT)->SetWindowText(question);
    dialog.GetDlgItem(IDOK)->SetWindowText(LocalText(u"Transparency", u"Yes", u"Yes"));
    dialog.GetDlgItem(IDCANCEL)->SetWindowText(LocalText(u"Transparency", u"No", u"No"));
    dialog.SetWindowText(title);
}
