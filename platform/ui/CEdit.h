#pragma once
// A single-line edit field. Its text is the window text; keys typed into it pass the
// message filter of the field and its panel like any other input.

#include "platform/ui/CWnd.h"

class QLineEdit;

class CEdit : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;
    void SetSel(int start, int end);
    void SetLimitText(int characters);

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    QLineEdit* field_ = nullptr; // owned by the window's widget
};
