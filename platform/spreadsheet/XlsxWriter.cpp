/*
 * Builds the workbook through libxlsxwriter under a neighbouring name, then renames it to the
 * target, so a failure leaves whatever stood at the target as it was. Sheets are added before
 * pictures, because a picture names its sheet by its position in the list gathered here. Once the
 * workbook exists, a failure only clears ok, so that control still reaches the close and the
 * removal of the part file.
 */
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

bool WriteXlsxWorkbook(const QString& path, const std::vector<TextSheet>& sheets,
    const std::vector<SheetPicture>& pictures, QString& error)
{
    if (sheets.empty()) {
        error = QStringLiteral("a workbook needs a sheet");
        return false;
    }
    // Written beside the target and put in its place once whole.
    const QString part = path + QStringLiteral(".part");
    lxw_workbook* workbook = workbook_new(QFile::encodeName(part).constData());
    if (!workbook) {
        error = QStringLiteral("the file cannot be written");
        return false;
    }
    std::vector<lxw_worksheet*> added;
    bool ok = true;
    for (const TextSheet& sheet : sheets) {
        // Excel allows 31 characters in a sheet name. For a null name the library makes up its
        // own, Sheet1 and so on.
        const QByteArray name = sheet.name.left(31).toUtf8();
        lxw_worksheet* worksheet
            = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.constData());
        if (!worksheet) {
            error = QStringLiteral("the sheet name \"%1\" cannot be used").arg(sheet.name);
            ok = false;
            break;
        }
        added.push_back(worksheet);
        for (size_t r = 0; r < sheet.rows.size() && r < LXW_ROW_MAX; ++r)
            for (size_t c = 0; c < sheet.rows[r].size() && c < LXW_COL_MAX; ++c)
                if (!sheet.rows[r][c].isEmpty())
                    worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c),
                        sheet.rows[r][c].toUtf8().constData(), nullptr);
    }
    for (const SheetPicture& picture : pictures) {
        if (!ok)
            break;
        if (picture.sheet < 0 || size_t(picture.sheet) >= added.size()) {
            error = QStringLiteral("a picture names no sheet");
            ok = false;
            break;
        }
        lxw_image_options options{};
        options.x_offset = picture.xOffset;
        options.y_offset = picture.yOffset;
        if (worksheet_insert_image_opt(added[size_t(picture.sheet)], lxw_row_t(picture.row),
                lxw_col_t(picture.column), QFile::encodeName(picture.path).constData(), &options)
            != LXW_NO_ERROR) {
            error = QStringLiteral("the picture %1 cannot be put on the sheet").arg(picture.path);
            ok = false;
        }
    }
    // Closing assembles the file and frees the workbook, so it runs after a failure too; its own
    // error is reported only if none came earlier.
    const lxw_error closed = workbook_close(workbook);
    if (ok && closed != LXW_NO_ERROR) {
        error = QStringLiteral("the file cannot be written: %1").arg(QString::fromUtf8(lxw_strerror(closed)));
        ok = false;
    }
    if (ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QStringLiteral("the file cannot be written");
        ok = false;
    }
    if (!ok)
        QFile::remove(part);
    return ok;
}
