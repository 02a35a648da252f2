#pragma once
// Where the document commands ask the user for a file: the open and save dialogs with the
// filter "KBX file(*.kbx)" and the default extension "kbx". The save dialog asks itself
// before a chosen file is replaced. Tests put answers of their own in its place.

#include <QString>
#include <optional>

class CWnd;

class DocumentFileDialog {
public:
    virtual ~DocumentFileDialog() = default;
    // An existing file; nothing when cancelled. The dialogs start in folder.
    virtual std::optional<QString> ChooseFileToOpen(CWnd* owner, const QString& folder) = 0;
    virtual std::optional<QString> ChooseFileToSave(CWnd* owner, const QString& folder) = 0;
};

// The Qt file dialogs.
class QtDocumentFileDialog : public DocumentFileDialog {
public:
    std::optional<QString> ChooseFileToOpen(CWnd* owner, const QString& folder) override;
    std::optional<QString> ChooseFileToSave(CWnd* owner, const QString& folder) override;
};
