/*
 * Turns a request into a checked path in one of three ways: an installed presenter, a scripted
 * answer or a Qt dialog run on the UI thread. ChooseFile picks the way, and an answer from any of
 * them passes through checkAnswer, which makes the path absolute, completes its extension and
 * applies the existence and overwrite rules. Only the dialog way loops: runDialog builds a new
 * dialog after a refusal, while the other two give up with nothing. Filter numbers count from 1 in
 * requests and results but from 0 in Qt's list, so runDialog and MakeFileDialog convert them.
 */
#include "platform/ui/FileChooser.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowMessages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <mutex>

namespace {

std::mutex chooserMutex;
FileChooserPresenter chooserPresenter;

// MakeFileDialog gives the box this name and runDialog finds it again by it; without a box the
// search yields null and the result says not read-only.
constexpr const char* kReadOnlyBoxName = "readOnlyBox";

// Keeps the text before the first '|', trimmed: "db|dat" gives "db".
QString defaultExtensionOf(const FileChooserRequest& request)
{
    return request.defaultExtension.section(u'|', 0, 0).trimmed();
}

// What became of an answer: a path to hand back, or a refusal (the user, asked, would not
// replace the file, or the answer breaks the request's rules).
struct Checked {
    std::optional<QString> path;
    bool declinedOverwrite = false;
};

// The steps depend on their order: the extension goes on before the file is looked up, so that the
// existence and overwrite rules see the name that is handed back.
Checked checkAnswer(const FileChooserRequest& request, const QString& answer)
{
    if (answer.isEmpty())
        return {};
    QString path = QDir::cleanPath(QFileInfo(answer).absoluteFilePath());
    if (request.kind == FileChooserKind::Folder)
        return {QFileInfo(path).isDir() ? std::optional(path) : std::nullopt};
    const QString extension = defaultExtensionOf(request);
    // "report" with the default "db" becomes "report.db", while "report.v2" already has the suffix
    // "v2" and stays.
    if (!extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    const QFileInfo file(path);
    if (request.kind == FileChooserKind::Open && request.fileMustExist && !file.isFile())
        return {};
    if (request.kind == FileChooserKind::Save && request.overwritePrompt && file.exists()) {
        const QString caption = request.title.isEmpty() ? QStringLiteral("Save As") : request.title;
        const int answer = MessageBox(request.owner,
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file.fileName()), caption,
            MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES)
            return {std::nullopt, true};
    }
    return {path};
}

std::optional<FileChooserResult> runDialog(const FileChooserRequest& request)
{
    // Only this copy takes the refused folder and name for the next pass; the rules are still
    // checked against the caller's request.
    FileChooserRequest shown = request;
    for (;;) {
        auto dialog = MakeFileDialog(shown, shown.owner ? shown.owner->GetWidget() : nullptr);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog->selectedFiles().front();
        const Checked checked = checkAnswer(request, chosen);
        if (checked.path) {
            const auto* readOnly = dialog->findChild<QCheckBox*>(QLatin1String(kReadOnlyBoxName));
            // indexOf counts from 0 and gives -1 when the selected filter is not in the list, so
            // index 2 is handed back as 3 and -1 as 1.
            const int filter = int(dialog->nameFilters().indexOf(dialog->selectedNameFilter()));
            return FileChooserResult{
                *checked.path, readOnly && readOnly->isChecked(), filter < 0 ? 1 : filter + 1};
        }
        // As the system's dialogs do, a refused file brings the dialog back with it.
        shown.initialFolder = QFileInfo(chosen).absolutePath();
        shown.initialName = QFileInfo(chosen).fileName();
    }
}

} // namespace

std::vector<FileFilter> ParseFileFilters(const QString& filters)
{
    std::vector<FileFilter> parsed;
    const QStringList parts = filters.split(u'|');
    // Parts are taken in pairs: "Data|*.db;*.dat|All|*.*||" gives Data with two patterns and All
    // with "*", then stops at the empty description. A last part without a partner is never read.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // The "||" that ends the list, as the double zero ends the system's filter strings.
        if (description.isEmpty())
            break;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty())
                patterns.push_back(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (!patterns.isEmpty())
            parsed.push_back({description, patterns});
    }
    return parsed;
}

QString QtNameFilter(const FileFilter& filter)
{
    // "Pictures (*.bmp)" with the patterns *.bmp and *.png becomes "Pictures (*.bmp *.png)"; a
    // description that is nothing but "(...)" leaves the bare patterns.
    QString description = filter.description;
    // Qt reads the patterns from the last parentheses, so the description's own go.
    if (description.endsWith(u')')) {
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
    }
    const QString patterns = filter.patterns.join(u' ');
    return description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + u')';
}

void SetFileChooserPresenter(FileChooserPresenter presenter)
{
    std::lock_guard lock(chooserMutex);
    chooserPresenter = std::move(presenter);
}

std::optional<FileChooserResult> ChooseFile(const FileChooserRequest& request)
{
    // The presenter is copied under the lock and called after it is released, so it may itself
    // call SetFileChooserPresenter without a deadlock.
    FileChooserPresenter presenter;
    {
        std::lock_guard lock(chooserMutex);
        presenter = chooserPresenter;
    }
    std::optional<QString> answer;
    if (presenter) {
        answer = presenter(request);
    } else if (const ScriptedAnswer scripted = NextScriptedAnswer("SUITE_FILE_DIALOG_ANSWERS");
               scripted.scripted) {
        if (scripted.answer
            && scripted.answer->trimmed().compare(QLatin1String("cancel"), Qt::CaseInsensitive) != 0)
            answer = scripted.answer->trimmed();
    } else {
        return UiThread::Call([&] { return runDialog(request); });
    }
    if (!answer)
        return std::nullopt;
    const Checked checked = checkAnswer(request, *answer);
    if (!checked.path)
        return std::nullopt;
    return FileChooserResult{*checked.path, false, request.filterIndex};
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileChooserRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.initialFolder);
    // The read-only box and the preview are put into the layout of Qt's own widget dialog, which a
    // native dialog would not show.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The overwrite question is ours, so that it is a message box like every other.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    switch (request.kind) {
    case FileChooserKind::Open:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        break;
    case FileChooserKind::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileChooserKind::Folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (request.kind != FileChooserKind::Folder) {
        QStringList names;
        for (const FileFilter& filter : ParseFileFilters(request.filters))
            names.push_back(QtNameFilter(filter));
        if (!names.isEmpty()) {
            dialog->setNameFilters(names);
            // A filterIndex outside the list, such as 0 or 5 with two filters, falls back to the
            // first.
            dialog->selectNameFilter(names.value(request.filterIndex - 1, names.front()));
        }
        dialog->setDefaultSuffix(defaultExtensionOf(request));
        if (!request.initialName.isEmpty())
            dialog->selectFile(request.initialName);
    }
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (grid && request.kind == FileChooserKind::Open && !request.hideReadOnly) {
        auto* readOnly = new QCheckBox(QStringLiteral("Open as read-only"), dialog.get());
        readOnly->setObjectName(QLatin1String(kReadOnlyBoxName));
        // rowCount() is one past the last row, so the box gets a new row across all columns.
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (grid && request.makePreview) {
        QWidget* preview = request.makePreview(dialog.get());
        if (request.previewBelow)
            grid->addWidget(preview, grid->rowCount(), 0, 1, grid->columnCount());
        else
            grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
        if (request.previewFile) {
            // The preview is the connection's context, so the connection ends with it, and the
            // lambda holds its own copy of previewFile because the dialog can outlive the request.
            QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview,
                [preview, show = request.previewFile](const QString& path) { show(preview, path); });
        }
    }
    return dialog;
}
