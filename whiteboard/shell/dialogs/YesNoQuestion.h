#pragma once
// The look the desktop modes' questions share: one text over Yes (IDOK) and No (IDCANCEL).

#include "platform/ui/CDialog.h"

inline constexpr UINT IDC_QUESTION_TEXT = 0xFFFF;

DialogTemplate YesNoQuestionTemplate(const QString& title, DWORD exStyle);
// The question and the title; the buttons' words from section "Transparency".
void SetYesNoQuestionTexts(CDialog& dialog, const QString& question, const QString& title);
