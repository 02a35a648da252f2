// The menu panel as the running whiteboard's entry for other processes: the companion
// programs, a second start and the tray launcher reach the board through its WM_COPYDATA.
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/HandedFile.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Both prefix commands name a file after one separator character.
constexpr std::u16string_view kCapturePrefix = u"capture3";
constexpr std::u16string_view kRecordPrefix = u"record2";
constexpr qsizetype kHandedPathChars = 999;

int32_t int32At(std::span<const BYTE> payload, size_t index)
{
    int32_t value = 0;
    std::memcpy(&value, payload.data() + index * 4, 4);
    return value;
}

bool startsWith(const QString& text, std::u16string_view prefix)
{
    return text.startsWith(QStringView(prefix.data(), qsizetype(prefix.size())));
}

// Work whose outcome the answer does not depend on runs after the answer, while the panel is
// still there: a sender, and every other process's window, never waits for an open or an
// insert (nor for the message it may show).
void afterTheAnswer(CMenuDialog& panel, std::function<void(CMenuDialog&)> work)
{
    UiThread::Post([handle = panel.GetSafeHwnd(), work = std::move(work)] {
        if (auto* still = dynamic_cast<CMenuDialog*>(CWnd::FromHandle(handle)))
            work(*still);
    });
}

} // namespace

BOOL CMenuDialog::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (app_.Closing())
        return TRUE;
    // A cut payload could name another file than the sender meant: refused whole.
    if (!data || data->cbData > kCopyDataBufferBytes || (data->cbData && !data->lpData))
        return FALSE;
    const std::span<const BYTE> payload(static_cast<const BYTE*>(data->lpData), data->cbData);
    switch (data->dwData) {
    case COPYDATA_SIX_VALUES:
        SetPenButtonFunctions(payload);
        break;
    case COPYDATA_POINTER_SPEED:
        SetPointerSpeedLevel(payload);
        break;
    case COPYDATA_CLASS_DB_CHANGED:
        if (!ReloadClassDatabasePath())
            return FALSE;
        break;
    case COPYDATA_DATABASE_RELEASED:
        OnDatabaseReleased();
        break;
    case COPYDATA_CLASSES_CHANGED:
        Peers().ClassesChanged();
        break;
    default:
        return OnTextCommand(payload);
    }
    return BOOL(Default());
}

void CMenuDialog::SetPenButtonFunctions(std::span<const BYTE> payload)
{
    // A short payload holds no complete set; half of one would mix two settings.
    if (payload.size() < m_nPenButtonFunction.size() * 4)
        return;
    for (size_t i = 0; i < m_nPenButtonFunction.size(); ++i)
        m_nPenButtonFunction[i] = int32At(payload, i);
}

void CMenuDialog::SetPointerSpeedLevel(std::span<const BYTE> payload)
{
    if (payload.size() < 4 || !Peers().ReceiverConnected())
        return;
    static constexpr int kSpeedOfLevel[] = {3, 10, 14};
    const int32_t level = int32At(payload, 0);
    if (level >= 1 && level <= 3)
        Peers().SetMouseSpeed(0, kSpeedOfLevel[level - 1]);
}

bool CMenuDialog::ReloadClassDatabasePath()
{
    const std::optional<QString> path = ReadChosenDatabasePath(app_.DocumentsFolder());
    if (!path)
        return false;
    if (!path->isEmpty() && QFileInfo(*path).isFile())
        Peers().OpenManagementDatabase(*path);
    return true;
}

void CMenuDialog::OnDatabaseReleased()
{
    // The dialog keeps this title in every language, so that the answer finds it.
    const QString title = QStringLiteral("DataBase");
    CWnd* dialog = CWnd::FindWindow(nullptr, &title);
    if (!dialog)
        return;
    Peers().ReloadManagementDatabase();
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
}

BOOL CMenuDialog::OnTextCommand(std::span<const BYTE> payload)
{
    // The payload up to its first zero, or whole when it has none.
    const auto end = std::find(payload.begin(), payload.end(), BYTE(0));
    const std::string_view word(reinterpret_cast<const char*>(payload.data()), size_t(end - payload.begin()));
    const QString text = QString::fromUtf8(word.data(), qsizetype(word.size()));
    if (word == "office") {
        Peers().EnterNormalMode();
    } else if (word == "desktop") {
        Peers().EnterDesktopMode();
    } else if (word == "capture") {
        Peers().ShowCapturePanel();
    } else if (startsWith(text, kCapturePrefix)) {
        return InsertHandedFile(text.mid(qsizetype(kCapturePrefix.size()) + 1, kHandedPathChars), false);
    } else if (startsWith(text, kRecordPrefix)) {
        return InsertHandedFile(text.mid(qsizetype(kRecordPrefix.size()) + 1, kHandedPathChars), true);
    } else if (word == "record") {
        Peers().EnterDesktopMode();
        Peers().ShowScreenRecordPanel();
    } else if (word == "Tarvex") {
        Peers().EnterDesktopMode();
        Peers().SelectCameraTool();
    } else if (word == "STELKButtonAutoSwitchEnable") {
        // While the tray launcher holds the receiver it stays there.
        if (!FindWindowEndpoint(std::nullopt, u"DongleReceiver"))
            Peers().SendReceiverCommand(ID_RECEIVER_RESUME);
    } else if (word == "STELKButtonAutoSwitchDisable" || word == "LxControlOpen") {
        Peers().SendReceiverCommand(ID_RECEIVER_HANDOVER);
    } else if (word == "LxControlClose") {
        Peers().SendReceiverCommand(ID_RECEIVER_RESUME);
    } else {
        if (m_pBoard->DesktopMode())
            return FALSE;
        const QString path = DocumentPathFromPayload(payload);
        if (!IsHandedFileOf(HandedKind::Document, path))
            return FALSE;
        afterTheAnswer(*this, [path](CMenuDialog& panel) {
            if (!panel.app_.Closing())
                panel.Peers().OpenDocument(path);
        });
    }
    return BOOL(Default());
}

BOOL CMenuDialog::InsertHandedFile(const QString& path, bool video)
{
    if (!IsHandedFileOf(video ? HandedKind::Video : HandedKind::Picture, path))
        return FALSE;
    afterTheAnswer(*this, [path, video](CMenuDialog& panel) {
        if (panel.app_.Closing())
            return;
        if (!panel.m_pBoard->HasMainFrame())
            panel.Peers().NewDocument();
        if (!panel.m_pBoard->HasMainFrame())
            return;
        if (video)
            panel.Peers().InsertVideo(path);
        else
            panel.Peers().InsertPicture(path);
    });
    return BOOL(Default());
}
