#pragma once
// The filter box of the library window: after every typed character (backspace included) and
// on Enter it sends its parent WM_LIBRARY_FILTER with its text. Paste (Ctrl+V, Shift+Insert)
// and the Delete key are swallowed, so every change of the text is one that gets reported.

#include "platform/ui/CEdit.h"

class CAutocomplectionCtrl : public CEdit {
public:
    const QString& CurrentText() const { return m_strText; }

    // The key-down is swallowed before it reaches the field.
    static bool IsSwallowedKey(int qtKey, bool control, bool shift);

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    class KeyFilter;
    void Report();

    QString m_strText;
    QString m_strTextCopy;
};
