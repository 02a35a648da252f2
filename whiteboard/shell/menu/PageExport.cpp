/*
 * Turns the choices of the export dialogs into files on disk. Both exports end in SavePagePicture,
 * which draws one page into a bitmap, encodes it in memory and hands the bytes to the atomic file
 * writer. Failures travel through errno: SavePagePicture returns false with errno set, and the
 * exporter reads it at once to pick the message. The web export writes its index first, because
 * the outcome decides which folder the pictures go to.
 */
#include "whiteboard/shell/menu/PageExport.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/base/AtomicFile.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>

namespace fs = std::filesystem;

namespace {

// Indexed by ImageExportChoice::size, so the order must stay as numbered there.
constexpr std::array<SIZE, 4> kExportSizes{SIZE{1024, 768}, SIZE{800, 600}, SIZE{400, 300}, SIZE{320, 240}};
constexpr std::array<const char*, 5> kMimeTypes{
    "image/jpeg", "image/bmp", "image/gif", "image/tiff", "image/png"};
// The lines copied unchanged from the template; the line after them gives way to the page count.
constexpr int kTemplateHeadLines = 11;

constexpr const char* kTemplatePictures[] = {"header-left.png", "header-mid.png", "header-right.png",
    "logo.png", "next.png", "previous.png", "show_original.png", "zoom_in.png", "zoom_out.png"};

fs::path nativePath(const QString& path)
{
    return fs::path(path.toStdString());
}

// relative brings its own leading separator, so none is added:
// "\\ToolBarDialogImage\\HTML_Template" ends up as "/ToolBarDialogImage/HTML_Template" behind the
// install folder.
QString installPath(const QString& installFolder, const char* relative)
{
    return installFolder + QString::fromLatin1(relative).replace(u'\\', u'/');
}

// error is an errno value. Only ENOSPC selects the disk space text; every other value, EINVAL from
// SavePagePicture included, selects the permission text.
void reportFailedPicture(int error)
{
    const QString text = error == ENOSPC
        ? LocalText(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough space on the disk.")
        : LocalText(u"ExportImage", u"PermissonErrorMsg",
            u"You don't have permission to export image to this folder.");
    MessageBox(nullptr, text, QStringLiteral("boardapp"), MB_OK);
}

// The template's file copied to target as a new file; false when it could not be written.
bool copyTemplateFile(const QString& from, const QString& to)
{
    std::string bytes;
    // The write is reached only after a successful read, so an unreadable source leaves the target
    // untouched.
    return readWholeFile(nativePath(from), bytes) == FileRead::Read
        && writeFileAtomically(nativePath(to), bytes);
}

} // namespace

std::optional<SIZE> ExportSizeOf(int sizeIndex)
{
    if (sizeIndex < 0 || size_t(sizeIndex) >= kExportSizes.size())
        return std::nullopt;
    return kExportSizes[size_t(sizeIndex)];
}

QString ExportMimeType(int formatIndex)
{
    if (formatIndex < 0 || size_t(formatIndex) >= kMimeTypes.size())
        return {};
    return QString::fromLatin1(kMimeTypes[size_t(formatIndex)]);
}

QString ExportPageFileName(const QString& base, int number, const QString& extension)
{
    // The number is formatted by itself, so a "%1" inside base is not taken for a place marker.
    // Three is a minimum width: 7 becomes 007, while 1000 keeps its four digits.
    return base + u'_' + QStringLiteral("%1").arg(number, 3, 10, QChar(u'0')) + u'.' + extension;
}

// Cuts the template after its eleventh newline, puts the count line there and resumes after the
// next newline. A template with fewer lines is kept whole with the count line at its end; an empty
// one yields the count line alone.
QByteArray WebIndexText(const QByteArray& templateText, int pageCount)
{
    QByteArray text;
    qsizetype at = 0;
    for (int line = 0; line < kTemplateHeadLines && at < templateText.size(); ++line) {
        const qsizetype end = templateText.indexOf('\n', at);
        // at is the start of the next line to skip; a last line without a newline moves it to the
        // end, which stops the loop.
        at = end < 0 ? templateText.size() : end + 1;
    }
    text = templateText.left(at);
    // Keeps the count on a line of its own when the template ends without a newline.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    text += "var numberOfPage = " + QByteArray::number(pageCount) + ";\n";
    // The template's own twelfth line is the place holder the count replaces.
    const qsizetype placeholderEnd = templateText.indexOf('\n', at);
    if (placeholderEnd >= 0)
        text += templateText.mid(placeholderEnd + 1);
    return text;
}

// Page indices count from 0. With three pages, a choice of {2, 5, 0} gives {2, 0}: order and
// repeats stay, 5 goes.
std::vector<int> WebExportPages(const WebExportChoice& choice, int pageCount, int currentPage)
{
    std::vector<int> pages;
    switch (choice.scope) {
    case WebExportChoice::AllPages:
        for (int i = 0; i < pageCount; ++i)
            pages.push_back(i);
        break;
    case WebExportChoice::CurrentPage:
        pages.push_back(currentPage);
        break;
    case WebExportChoice::ChosenPages:
        pages = choice.pages;
        break;
    }
    // Runs for every scope, so a current page of -1 gives an empty list. ExportWebPage counts on
    // the range.
    std::erase_if(pages, [pageCount](int page) { return page < 0 || page >= pageCount; });
    return pages;
}

bool SavePagePicture(Canvas& page, SIZE size, const QString& path, const QString& mimeType)
{
    paint::CLSID encoder{};
    if (paint::GetEncoderClsid(mimeType.toStdU16String(), &encoder) < 0) {
        errno = EINVAL;
        return false;
    }
    paint::Bitmap bitmap(size.cx, size.cy, paint::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics before the bitmap is encoded below.
        paint::Graphics graphics(&bitmap);
        // Drawing starts at the page's top left corner; the origin stays at zero after the call.
        page.originX = 0;
        page.originY = 0;
        page.UpdateDrawForExportImage(graphics, float(size.cx), float(size.cy));
    }
    std::vector<uint8_t> bytes;
    if (bitmap.Save(bytes, encoder) != paint::Ok) {
        errno = EINVAL;
        return false;
    }
    // Cleared so that a value left by an earlier call is not reported as the reason for a failed
    // write.
    errno = 0;
    return writeFileAtomically(
        nativePath(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool PageExporter::MayReplace(const QString& path, const QString& question)
{
    if (!QFileInfo::exists(path))
        return true;
    return MessageBox(nullptr, question, QStringLiteral("boardapp "), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void PageExporter::ExportImages(LxDocument& document, int currentPage, const ImageExportChoice& choice)
{
    const QString mimeType = ExportMimeType(choice.format);
    // An index outside the table leaves exportSize as the last export set it.
    if (const std::optional<SIZE> size = ExportSizeOf(choice.size))
        exportSize = *size;
    const QString exists
        = LocalText(u"ExportImage", u"FileExistsErrorMsg", u" already exists. Do you want to replace it?");
    // False means a failed save and ends a run over all pages. A page without a canvas, or a file
    // the user keeps, answers true so that the run goes on.
    const auto exportOne = [&](int index, const QString& path) {
        Canvas* page = document.GetCanvas(index);
        if (!page)
            return true;
        // The string file keeps no space at the start of a text.
        if (!MayReplace(path, path + u' ' + exists.trimmed()))
            return true;
        if (SavePagePicture(*page, exportSize, path, mimeType))
            return true;
        reportFailedPicture(errno);
        return false;
    };
    if (choice.scope == ImageExportChoice::CurrentPage) {
        exportOne(currentPage, choice.path);
        return;
    }
    // Files count from 1 while pages count from 0, so page 0 goes to base_001.
    for (int i = 0; i < document.count; ++i)
        if (!exportOne(i, ExportPageFileName(choice.path, i + 1, choice.extension)))
            return;
}

void PageExporter::ExportWebPage(LxDocument& document, int currentPage, const WebExportChoice& choice,
    const QString& installFolder, const QString& documentsFolder)
{
    const QString templateFolder = installPath(installFolder, "\\ToolBarDialogImage\\HTML_Template");
    QByteArray templateText;
    if (QFile file(templateFolder + QStringLiteral("/index.html")); file.open(QIODevice::ReadOnly))
        templateText = file.readAll();
    const std::vector<int> pages = WebExportPages(choice, document.count, currentPage);
    // The count is taken after the range check, so it equals the number of pictures the loop at
    // the end sets out to write.
    const QByteArray index = WebIndexText(templateText, int(pages.size()));
    const QString exists = LocalText(
        u"ExportWebPages", u"FileExistsErrorMsg", u"File already exists. Do you want to replace it?");

    QString folder = choice.folder;
    QString indexPath = folder + QStringLiteral("/index.html");
    if (!MayReplace(indexPath, exists))
        return;
    // This write also tests the folder: if it fails, the user is offered documentsFolder once, and
    // a second failure ends the export.
    if (!writeFileAtomically(nativePath(indexPath), index.toStdString())) {
        const QString offer
            = LocalText(u"ExportWebPages", u"PermissonErrorMsg",
                  u"You don't have permission to export image to this folder. Would you like to export to ")
                  .trimmed()
            + u' ' + documentsFolder + u'?';
        if (MessageBox(nullptr, offer, QStringLiteral("boardapp"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        // The images folder is derived from folder further down, so the pictures follow the index
        // to its new place.
        folder = documentsFolder;
        indexPath = folder + QStringLiteral("/index.html");
        if (!MayReplace(indexPath, exists))
            return;
        if (!writeFileAtomically(nativePath(indexPath), index.toStdString())) {
            reportFailedPicture(errno);
            return;
        }
    }
    const QString images = folder + QStringLiteral("/images");
    QDir().mkpath(images);
    for (const char* picture : kTemplatePictures)
        copyTemplateFile(templateFolder + QStringLiteral("/images/") + QLatin1String(picture),
            images + u'/' + QLatin1String(picture));
    // Pictures are numbered by their place in the list, not by page index: pages {4, 1} become
    // image-1.jpg and image-2.jpg.
    int number = 0;
    for (int pageIndex : pages) {
        Canvas* page = document.GetCanvas(pageIndex);
        // Each picture takes the page's own size; exportSize plays no part here.
        const SIZE size{LONG(page->size.Width), LONG(page->size.Height)};
        if (!SavePagePicture(*page, size, images + QStringLiteral("/image-%1.jpg").arg(++number),
                QStringLiteral("image/jpeg"))) {
            reportFailedPicture(errno);
            return;
        }
    }
}
