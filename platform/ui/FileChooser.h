#pragma once
// The open, save and folder dialogs (GetOpenFileName, GetSaveFileName, SHBrowseForFolder):
// one request, shown as a non-native Qt file dialog. A test installs a presenter; with
// SUITE_FILE_DIALOG_ANSWERS naming a file and no presenter, each dialog instead takes the next
// line of that file, a path or "cancel" (a file with no line left cancels), so end-to-end tests
// of a program choose files without a screen. The must-exist, default extension and overwrite
// rules hold for every answer, however given.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CWnd;
class QFileDialog;
class QWidget;

enum class FileChooserKind { Open, Save, Folder };

struct FileFilter {
    QString description;
    // "*.db"; a "*.*" of the filter strings is "*", every file.
    QStringList patterns;

    bool operator==(const FileFilter&) const = default;
};

// "desc|pattern;pattern|desc|pattern||" as the dialogs' callers write their filters; an
// entry without its pattern is dropped.
std::vector<FileFilter> ParseFileFilters(const QString& filters);
// The filter as the Qt dialog shows it: the description without a trailing "(...)" of its own,
// then the patterns in parentheses.
QString QtNameFilter(const FileFilter& filter);

struct FileChooserRequest {
    FileChooserKind kind = FileChooserKind::Open;
    CWnd* owner = nullptr;
    QString title;
    // In the "desc|pattern||" form; empty shows every file.
    QString filters;
    // The filter shown first, from 1.
    int filterIndex = 1;
    // Added to a chosen name without an extension (OFN's lpstrDefExt); text after a '|' is
    // not part of it.
    QString defaultExtension;
    QString initialFolder;
    QString initialName;
    // OFN_FILEMUSTEXIST: an open answer must name an existing file.
    bool fileMustExist = false;
    // OFN_OVERWRITEPROMPT: saving onto an existing file asks first (a message box, Yes or No).
    bool overwritePrompt = false;
    // OFN_HIDEREADONLY: no "Open as read-only" box.
    bool hideReadOnly = true;
    // A child shown beside the file list (a picture's preview); told each file the user
    // points at.
    std::function<QWidget*(QWidget* parent)> makePreview;
    std::function<void(QWidget* preview, const QString& path)> previewFile;
    // The preview goes below the file list and the standard controls instead of beside them.
    bool previewBelow = false;
};

struct FileChooserResult {
    QString path;
    // The read-only box was ticked (never when it is hidden).
    bool readOnly = false;
    // The filter chosen, from 1.
    int filterIndex = 1;

    bool operator==(const FileChooserResult&) const = default;
};

// The path a test answers, or nothing to cancel.
using FileChooserPresenter = std::function<std::optional<QString>(const FileChooserRequest& request)>;
// Replaces the presenter; an empty one returns to the dialog (or the answer file).
void SetFileChooserPresenter(FileChooserPresenter presenter);

// Nothing when the user cancelled. Any thread may ask: the dialog shows on the UI thread.
std::optional<FileChooserResult> ChooseFile(const FileChooserRequest& request);

// The dialog ChooseFile runs, for tests of its make-up.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileChooserRequest& request, QWidget* parent);
