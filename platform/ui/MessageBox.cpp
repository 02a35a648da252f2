#include "platform/ui/MessageBox.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>
#include <cstdlib>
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
    return answerOf(MakeMessageBox(owner, text, caption, type)->exec());
}

// End-to-end tests of a whole program read its boxes from a file instead of a screen: each box
// becomes one line "caption<TAB>text" and is answered with its first button.
int appendToLog(const char* logPath, const QString& text, const QString& caption, UINT type)
{
    QFile log(QString::fromLocal8Bit(logPath));
    if (log.open(QIODevice::Append | QIODevice::WriteOnly))
        log.write((caption + u'\t' + QString(text).replace(u'\n', u' ') + u'\n').toUtf8());
    const UINT buttons = type & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : int(IDOK);
}

} // namespace

int MessageBoxTitleWidth(const QString& caption)
{
    // Title bars draw the caption in a bold face of the desktop's font, which is not ours: the
    // wider of ours and the desktop's usual one counts. Beside it lie the window's icon and its
    // close, maximise and minimise buttons.
    constexpr int kTitleBarButtons = 4 * 24 + 24;
    QFont ours = QApplication::font();
    ours.setBold(true);
    QFont desktop(QStringLiteral("Sans Serif"), 10, QFont::Bold);
    return std::max(QFontMetrics(ours).horizontalAdvance(caption),
               QFontMetrics(desktop).horizontalAdvance(caption))
        + kTitleBarButtons;
}

std::unique_ptr<QMessageBox> MakeMessageBox(
    CWnd* owner, const QString& text, const QString& caption, UINT type)
{
    auto box = std::make_unique<QMessageBox>(
        iconOf(type), caption, text, buttonsOf(type), owner ? owner->GetWidget() : nullptr);
    if (type & MB_TOPMOST)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The box sizes itself to its text, so its width is held up by a row of the caption's width.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(MessageBoxTitleWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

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
        show = presenter;
    }
    const char* logPath = std::getenv("SUITE_MESSAGE_BOX_LOG");
    if (!show && logPath && *logPath)
        return appendToLog(logPath, text, caption, type);
    if (!show)
        show = showQtBox;
    int answer = int(IDOK);
    UiThread::Send([&] { answer = show(owner, text, caption, type); });
    return answer;
}

int AfxMessageBox(const QString& text, UINT type)
{
    return MessageBox(nullptr, text, QCoreApplication::applicationName(), type);
}
