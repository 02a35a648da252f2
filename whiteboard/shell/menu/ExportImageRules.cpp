/*
 * Turns what the user typed or picked in the export dialogs into checked values: a folder, a file
 * name, an export choice or a list of page indexes. Most of it is plain text work;
 * AcceptOrCreateFolder, ChooseExportFolder and SayInExportDialog also put up windows. ChoiceOf
 * does no checking of its own, so folder and name have to pass AcceptOrCreateFolder and
 * FileNameValid beforehand.
 */
#include "whiteboard/shell/menu/ExportImageRules.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace exportimage {

QStringList PictureTypes()
{
    return {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("tif"),
        QStringLiteral("png")};
}

QStringList PictureSizes()
{
    return {QStringLiteral("1024x768"), QStringLiteral("800x600"), QStringLiteral("400x300"),
        QStringLiteral("320x240")};
}

QString TitleName(const QString& windowTitle)
{
    // The first match counts and case matters: "Lesson.kbx - Board" gives "Lesson", while
    // "Lesson.KBX" is returned whole.
    const qsizetype at = windowTitle.indexOf(QStringLiteral(".kbx"));
    return at >= 0 ? windowTitle.left(at) : windowTitle;
}

QString CurrentPageName(const QString& windowTitle)
{
    return TitleName(windowTitle) + QStringLiteral("_001");
}

bool FolderAccepted(const QString& folder)
{
    // Two characters such as "C:" fail this test even where they name a directory; they can pass
    // only by equalling a mount root below.
    if (folder.size() > 2 && QFileInfo(folder).isDir())
        return true;
    // A mount root is taken as written, however short ("/").
    const auto volumes = QStorageInfo::mountedVolumes();
    return std::any_of(volumes.begin(), volumes.end(),
        [&folder](const QStorageInfo& volume) { return volume.rootPath() == folder; });
}

bool FileNameValid(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (kForbidden.contains(c))
            return false;
    // any_of is false for an empty range, so an empty name is refused here as well.
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c != u' '; });
}

ImageExportChoice ChoiceOf(
    const QString& folder, const QString& name, int pageChoice, int typeIndex, int sizeIndex)
{
    QString base = folder;
    // Stopping at one character keeps the root: "/tmp//" becomes "/tmp" and then "/tmp/", while
    // "/" stays "/" and gets no second separator.
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    if (!base.endsWith(u'/'))
        base += u'/';
    base += name;
    ImageExportChoice choice;
    const QStringList types = PictureTypes();
    choice.format = typeIndex;
    choice.size = sizeIndex;
    // An index outside the list, such as -1, falls back to "jpg"; format above still carries the
    // index as given.
    choice.extension = typeIndex >= 0 && typeIndex < types.size() ? types[typeIndex] : types.front();
    choice.scope = pageChoice == 1 ? ImageExportChoice::AllPages : ImageExportChoice::CurrentPage;
    // For all pages the path is only a base without an extension, so whoever writes the files
    // completes each name.
    choice.path = choice.scope == ImageExportChoice::AllPages ? base : base + u'.' + choice.extension;
    return choice;
}

// Works piece by piece and gives up at the first bad one. With five pages, "3-1,,2" yields 2, 1,
// 0, 1: the empty piece is skipped. Text of commas alone yields an engaged but empty vector, which
// callers must tell apart from nullopt.
std::optional<std::vector<int>> ParsePageSelection(const QString& text, int pageCount)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text)
        if (!c.isDigit() && c != u',' && c != u'-')
            return std::nullopt;
    // A page number from 1 to the page count; digits only, as the check above left them.
    const auto pageOf = [pageCount](const QString& number) -> std::optional<int> {
        bool ok = false;
        const int page = number.toInt(&ok);
        // A number too large for int clears ok and is refused; a negative pageCount refuses every
        // page.
        if (!ok || page < 1 || page > pageCount)
            return std::nullopt;
        return page;
    };
    std::vector<int> pages;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        // Empty parts are kept here, so "-3" splits into "" and "3" and "1-2-3" into three parts,
        // and both are refused below.
        const QStringList ends = piece.split(u'-');
        if (ends.size() == 1) {
            const auto page = pageOf(piece);
            if (!page)
                return std::nullopt;
            pages.push_back(*page - 1);
            continue;
        }
        if (ends.size() != 2 || ends[0].isEmpty() || ends[1].isEmpty())
            return std::nullopt;
        const auto from = pageOf(ends[0]), to = pageOf(ends[1]);
        if (!from || !to)
            return std::nullopt;
        const int step = *from <= *to ? 1 : -1;
        // The end is tested after the push, so both ends are included and "4-4" gives one page.
        for (int page = *from;; page += step) {
            pages.push_back(page - 1);
            if (page == *to)
                break;
        }
    }
    return pages;
}

QString ChooseExportFolder(CWnd* owner, const QString& title)
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Folder;
    request.owner = owner;
    request.title = title;
    request.initialFolder = WhiteboardFolder();
    const auto folder = ChooseFile(request);
    return folder ? folder->path : QString();
}

int SayInExportDialog(CWnd* owner, const QString& text, UINT type)
{
    return MessageBox(owner, text, QStringLiteral("boardapp"), type);
}

bool AcceptOrCreateFolder(CWnd* owner, const QString& folder, const char16_t* section)
{
    if (FolderAccepted(folder))
        return true;
    const QString question = QString::fromUtf16(zynGetString(section, u"TargetDirectoryErrorMsg",
        u"The target directory does not exist. Do you want to create it?"));
    if (SayInExportDialog(owner, question, MB_OKCANCEL) != int(IDOK))
        return false;
    // The second test confirms on disk that the path is now a directory before the dialog may
    // close.
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    SayInExportDialog(owner,
        QString::fromUtf16(
            zynGetString(section, u"TargetDirectoryCreateErrorMsg", u"Invalid Directory Path")));
    return false;
}

} // namespace exportimage
