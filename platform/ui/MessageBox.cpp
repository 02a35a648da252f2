#include "platform/ui/MessageBox.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <mutex>

namespace {

std::mutex presenterMutex;
MessageBoxPresenter presenter;

QMessageBox::StandardButtons buttonsOf(UINT type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return int(IDCANCEL);
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return int(IDOK);
    }
}

int showQtBox(CWnd* owner, const QString& text, const QString& caption, UINT type)
{
    QMessageBox box(iconOf(type), caption, text, buttonsOf(type), owner ? owner->GetWidget() : nullptr);
    return answerOf(box.exec());
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter replacement)
{
    std::lock_guard lock(presenterMutex);
    presenter = std::move(replacement);
}

int MessageBox(CWnd* owner, const QString& text, const QString& caption, UINT type)
{
    MessageBoxPresenter show;
    {
        std::lock_guard lock(presenterMutex);
        show = presenter ? presenter : MessageBoxPresenter(showQtBox);
    }
    int answer = int(IDOK);
    UiThread::Send([&] { answer = show(owner, text, caption, type); });
    return answer;
}

int AfxMessageBox(const QString& text, UINT type)
{
    return MessageBox(nullptr, text, QCoreApplication::applicationName(), type);
}
