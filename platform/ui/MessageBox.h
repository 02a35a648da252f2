#pragma once
// Message boxes. The texts are the callers' (fetched from the string tables); the box itself
// is a presenter that a program, or a test, may replace. Any thread may ask: the box shows
// on the UI thread. With SUITE_MESSAGE_BOX_LOG naming a file and no presenter set, boxes are
// appended to that file ("caption<TAB>text" lines) and answered in order by the lines of the
// file SUITE_MESSAGE_BOX_ANSWERS names ("OK", "Cancel", "Yes", "No"), else with their first
// button, so end-to-end tests of a program see and answer its messages without a screen.

#include "platform/base/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>

class CWnd;
class QMessageBox;

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
// The box stays above every other window.
inline constexpr UINT MB_TOPMOST = 0x40000;

inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows text with caption; type is MB_ buttons | MB_ icon (| MB_TOPMOST). Answers IDOK, IDCANCEL, IDYES or
// IDNO.
using MessageBoxPresenter
    = std::function<int(CWnd* owner, const QString& text, const QString& caption, UINT type)>;

// Replaces the presenter; an empty one restores the Qt message box.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

int MessageBox(CWnd* owner, const QString& text, const QString& caption, UINT type = MB_OK);
// The box the standard presenter runs: at least as wide as a window manager's title bar needs
// for the whole caption beside its buttons (MessageBoxTitleWidth).
std::unique_ptr<QMessageBox> MakeMessageBox(
    CWnd* owner, const QString& text, const QString& caption, UINT type);
int MessageBoxTitleWidth(const QString& caption);
// With the program's name as caption.
int AfxMessageBox(const QString& text, UINT type = MB_OK);
