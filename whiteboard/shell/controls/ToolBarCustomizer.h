#pragma once
// Whether the floating tool bar's customiser is shown. The customiser sets it; the picture
// buttons read it to refuse presses meanwhile.

bool IsToolBarCustomizerShown();
void SetToolBarCustomizerShown(bool shown);
