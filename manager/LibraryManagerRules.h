#pragma once
// The library manager's rules that need no window: a collection's typed name (by the rules of
// LibraryNames.h), the name of a new collection, which thumbnail goes with a removed material,
// and the notices the whiteboard's library window is sent.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace LibraryManagerRules {

// A collection's name as typed: the name to use, or nothing with the refusal in *refusal.
std::optional<QString> ValidateFolderName(const QString& typed, QString* refusal);

// "NewFolder" and the smallest n from 1 for which taken(name) is false.
QString NewCollectionName(const std::function<bool(const QString&)>& taken);

// What goes to the recycle bin with a removed material, relative to its collection's folder: a
// document's page folder, nothing for a sound, else the thumbnail "<name>.png"; both under
// "Zel_thumbnail_tmp".
std::optional<QString> ThumbnailOfRemovedMaterial(const QString& name);

// The WM_COPYDATA payload of a notice: the UTF-16 text and its terminator, (length + 1) x 2 bytes.
QByteArray NoticePayload(const QString& text);
// The collection tree's notice after an in-place edit: "QuorPlusInterProcess" in a buffer of 260 bytes.
QByteArray TreeEditNoticePayload();

} // namespace LibraryManagerRules

// Sends the payload as WM_COPYDATA (dwData 0, wParam the sending window) to the window titled exactly
// "Resource Library", when one exists; false when there is none or it does not answer.
bool SendLibraryNotice(const QByteArray& payload, WPARAM sender);
// The notice of a changed library: "QuorPlusInterProcess" reloads all collections, a
// collection's folder reloads that collection's materials.
bool NotifyResourceLibrary(const QString& text, WPARAM sender);
