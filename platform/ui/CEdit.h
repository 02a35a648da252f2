#pragma once
// A single-line edit field. Its text is the window text; keys typed into it pass the
// message filter of the field and its panel like any other input. Gaining the focus sends
// the parent (id, EN_SETFOCUS); once SendChangeNotices asks for it, each change the user makes
// to the text sends (id, EN_CHANGE) (text the program sets sends none). ES_CENTER centres the
// text; ES_NUMBER lets only digits be typed (text set by the program or pasted is taken as it
// is); ES_READONLY shows the text, selectable and scrolled, but takes no typing. ES_MULTILINE
// makes a field of several lines that fills the window and wraps its text at the field's width.

#include "platform/ui/CWnd.h"

class QLineEdit;
class QPlainTextEdit;

inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr WORD EN_SETFOCUS = 0x0100;

class CEdit : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;
    void SetSel(int start, int end);
    void SetLimitText(int characters);
    void SendChangeNotices(bool send) { changeNotices_ = send; }

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    class FieldFilter;

    QLineEdit* field_ = nullptr; // owned by the window's widget; null with ES_MULTILINE
    QPlainTextEdit* lines_ = nullptr; // the same, with ES_MULTILINE only
    bool changeNotices_ = false;
};
