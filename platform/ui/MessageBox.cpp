#include "platform/ui/MessageBox.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/ScriptedAnswers.h"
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
#include <optional>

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

// The answer a line of SUITE_MESSAGE_BOX_ANSWERS gives, when the box has that button.
std::optional<int> scriptedButton(const QString& line, UINT type)
{
    const UINT buttons = type & 0xF;
    const QString word = line.trimmed();
    const auto is
        = [&](const char* name) { return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool yesNo = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    if (is("OK") && (buttons == MB_OK || buttons == MB_OKCANCEL))
        return int(IDOK);
    if (is("Cancel") && (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL))
        return int(IDCANCEL);
    if (is("Yes") && yesNo)
        return IDYES;
    if (is("No") && yesNo)
        return IDNO;
    return std::nullopt;
}

// End-to-end tests of a whole program read its boxes from a file instead of a screen: each box
// becomes one line "caption<TAB>text" and is answered with the next line of
// SUITE_MESSAGE_BOX_ANSWERS, or with its first button when there is none or the box lacks it.
int appendToLog(const char* logPath, const QString& text, const QString& caption, UINT type)
{
    QFile log(QString::fromLocal8Bit(logPath));
    if (log.open(QIODevice::Append | QIODevice::WriteOnly))
        log.write((caption + u'\t' + QString(text).replace(u'\n', u' ') + u'\n').toUtf8());
    if (const auto scripted = NextScriptedAnswer("SUITE_MESSAGE_BOX_ANSWERS"); scripted.answer) {
        if (const auto button = scriptedButton(*scripted.answer, type))
            return *button;
    }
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
