#pragma once
// The save dialog a recording started without a file asks with: AVI files, "123" at first,
// ".avi" added to a name without it, and a question before an existing file is replaced.

#include <filesystem>
#include <memory>
#include <optional>

class CWnd;
class QFileDialog;
class QWidget;

// The dialog, set up but not shown.
std::unique_ptr<QFileDialog> MakeRecordingSaveDialog(QWidget* parent);

// Shows it on the UI thread; nothing when cancelled.
std::optional<std::filesystem::path> AskRecordingPath(CWnd* owner);
