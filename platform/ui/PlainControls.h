#pragma once
// Two plain controls dialogs need beyond the standard ones: an edit field that tells its
// parent of every change of its text (EN_CHANGE), as the dialogs' edits must, and a round
// radio button whose group the dialog keeps.

#include "platform/richtext/RichEditTypes.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"

class NotifyingEdit : public CEdit {
protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;
};

class RadioButton : public CButton {
protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
};
