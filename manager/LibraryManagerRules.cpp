#include "manager/LibraryManagerRules.h"

#include "platform/ipc/WindowLookup.h"

#include <span>

namespace LibraryManagerRules {

namespace {
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
const QString kReloadAllText = QStringLiteral("QuorPlusInterProcess");
constexpr int kTreeNoticeBytes = 260;

QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}
} // namespace

bool HasForbiddenCharacter(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
}

QString ForbiddenCharactersMessage(NameKind kind)
{
    QString list;
    for (const QChar c : kForbidden) {
        if (!list.isEmpty())
            list += QLatin1Char(' ');
        list += c;
    }
    return QStringLiteral("The %1 name can not contain the following characters: \r\n  %2")
        .arg(kind == NameKind::Folder ? QStringLiteral("Folder") : QStringLiteral("File"), list);
}

QString StripTrailingSpacesAndDots(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && (name[end - 1] == QLatin1Char(' ') || name[end - 1] == QLatin1Char('.')))
        --end;
    return name.left(end);
}

std::optional<QString> ValidateFolderName(const QString& typed, QString* refusal)
{
    if (HasForbiddenCharacter(typed)) {
        *refusal = ForbiddenCharactersMessage(NameKind::Folder);
        return std::nullopt;
    }
    QString name = StripTrailingSpacesAndDots(typed);
    // Nothing would be left of the folder's name on disk.
    if (name.isEmpty()) {
        *refusal = QStringLiteral("The Folder name can not be empty or made only of spaces and dots.");
        return std::nullopt;
    }
    return name;
}

bool ExtensionChanges(const QString& oldName, const QString& newName)
{
    const QString oldExtension = extensionOf(oldName);
    const qsizetype n = oldExtension.isEmpty() ? oldName.size() + 1 : oldExtension.size();
    return oldName.right(n).compare(newName.right(n), Qt::CaseInsensitive) != 0 || newName.size() < n;
}

bool NameCollides(const std::vector<ItemRecord>& items, const QString& oldName, const QString& newName)
{
    return std::any_of(items.begin(), items.end(),
        [&](const ItemRecord& item) { return item.GetTitle() == newName && item.GetTitle() != oldName; });
}

QString NewCollectionName(const std::function<bool(const QString&)>& taken)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("NewFolder") + QString::number(n);
        if (!taken(name))
            return name;
    }
}

std::optional<QString> ThumbnailOfRemovedMaterial(const QString& name)
{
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
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

QByteArray TreeEditNoticePayload()
{
    QByteArray bytes = NoticePayload(kReloadAllText);
    bytes.resize(kTreeNoticeBytes, '\0');
    return bytes;
}

} // namespace LibraryManagerRules

namespace {
// A whiteboard that does not answer in this time is not waited for any longer.
constexpr DWORD kNoticeTimeoutMs = 5000;
} // namespace

bool SendLibraryNotice(const QByteArray& payload, HWND sender)
{
    const auto window = FindWindowEndpoint(std::nullopt, u"Resource Library");
    if (!window)
        return false;
    IpcMessage message{WM_COPYDATA, WPARAM(sender), 0,
        std::vector<BYTE>(reinterpret_cast<const BYTE*>(payload.constData()),
            reinterpret_cast<const BYTE*>(payload.constData()) + payload.size())};
    return SendWindowMessage(*window, message, kNoticeTimeoutMs).has_value();
}

bool NotifyResourceLibrary(const QString& text, HWND sender)
{
    return SendLibraryNotice(LibraryManagerRules::NoticePayload(text), sender);
}
