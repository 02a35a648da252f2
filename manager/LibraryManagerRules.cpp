/*
 * Holds the library manager's naming rules and the notices it sends to the whiteboard's library
 * window. The naming functions work on strings alone and leave disk and database to their callers.
 * Both payload builders produce bytes for SendLibraryNotice, which finds the window by its title
 * and sends them as WM_COPYDATA; NotifyResourceLibrary joins the two steps for a plain text.
 */
#include "manager/LibraryManagerRules.h"

#include "platform/ipc/WindowLookup.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/library/views/LibraryNames.h"

#include <span>

namespace LibraryManagerRules {

namespace {
const QString kReloadAllText = QStringLiteral("QuorPlusInterProcess");
constexpr int kTreeNoticeBytes = 260;
} // namespace

std::optional<QString> ValidateFolderName(const QString& typed, QString* refusal)
{
    // The text is tested as typed, before trimming. refusal is written only on a refusal and must
    // not be null.
    if (LibraryNames::HasForbiddenCharacter(typed)) {
        *refusal = LibraryNames::ForbiddenCharactersMessage(LibraryNames::NameKind::Folder);
        return std::nullopt;
    }
    const QString name = LibraryNames::StripTrailingSpacesAndDots(typed);
    // Nothing would be left of the folder's name on disk.
    if (name.isEmpty()) {
        *refusal = QStringLiteral("The Folder name can not be empty or made only of spaces and dots.");
        return std::nullopt;
    }
    return name;
}

QString NewCollectionName(const std::function<bool(const QString&)>& taken)
{
    // Takes the lowest free number, so gaps are filled: with NewFolder1 and NewFolder3 taken it
    // gives NewFolder2. The loop ends only when taken answers false.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("NewFolder") + QString::number(n);
        if (!taken(name))
            return name;
    }
}

std::optional<QString> ThumbnailOfRemovedMaterial(const QString& name)
{
    // Only this copy is in lower case; the returned path keeps the name's own spelling. "Page.KBX"
    // gives "Zel_thumbnail_tmp/Page", "a.jpg" gives "Zel_thumbnail_tmp/a.jpg.png", and the three
    // audio types have no thumbnail.
    const QString last4 = name.right(4).toLower();
    const QString folder = QStringLiteral("Zel_thumbnail_tmp/");
    if (last4 == QStringLiteral(".kbx"))
        return folder + name.left(name.size() - 4);
    if (last4 == QStringLiteral(".wma") || last4 == QStringLiteral(".mp3") || last4 == QStringLiteral(".wav"))
        return std::nullopt;
    return folder + name + QStringLiteral(".png");
}

QByteArray NoticePayload(const QString& text)
{
    // The same bytes as a dragged path: UTF-16LE and a terminator.
    return DragPathBytes(text);
}

QByteArray TreeEditNoticePayload()
{
    QByteArray bytes = NoticePayload(kReloadAllText);
    // Pads the notice with zeros to its fixed size: 20 characters and the terminator take 42
    // bytes, the other 218 are zero.
    bytes.resize(kTreeNoticeBytes, '\0');
    return bytes;
}

} // namespace LibraryManagerRules

namespace {
// A whiteboard that does not answer in this time is not waited for any longer.
constexpr DWORD kNoticeTimeoutMs = 5000;
} // namespace

bool SendLibraryNotice(const QByteArray& payload, WPARAM sender)
{
    const auto window = FindWindowEndpoint(std::nullopt, u"Resource Library");
    if (!window)
        return false;
    IpcMessage message{WM_COPYDATA, sender, 0,
        std::vector<BYTE>(reinterpret_cast<const BYTE*>(payload.constData()),
            reinterpret_cast<const BYTE*>(payload.constData()) + payload.size())};
    // True means only that a reply came in time; its value is not looked at.
    return SendWindowMessage(*window, message, kNoticeTimeoutMs).has_value();
}

bool NotifyResourceLibrary(const QString& text, WPARAM sender)
{
    return SendLibraryNotice(LibraryManagerRules::NoticePayload(text), sender);
}
