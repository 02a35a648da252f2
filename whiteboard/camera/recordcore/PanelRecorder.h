#pragma once
// What the recording panels ask of the recorder behind them: start and stop, pause, sound on
// or off, the output size, and how long the recording runs. The whiteboard's recorder and the
// tray launcher's screen recorder each give it.

#include "platform/base/WinTypes.h"

#include <QString>
#include <filesystem>

class CWnd;

class PanelRecorder {
public:
    virtual ~PanelRecorder() = default;

    virtual bool StartRecording(const std::filesystem::path& file) = 0;
    virtual void StopRecording() = 0;
    virtual bool IsRecording() const = 0;
    virtual bool IsPaused() const = 0;
    // Paused spans are left out of the recorded time.
    virtual void SetPaused(bool paused) = 0;
    virtual void SetSound(bool on) = 0;
    enum class Size { Xga, Svga, Vga };
    virtual void SetOutputSize(Size size) = 0;
    // The recorded time in milliseconds, paused spans left out.
    virtual DWORD RecordedMs() const = 0;
};

// Where a panel's Browse button asks for a folder.
class RecordFolderChooser {
public:
    virtual ~RecordFolderChooser() = default;
    // The folder chooser with its write test; empty when cancelled.
    virtual QString ChooseFolder(CWnd* owner, const QString& current) = 0;
};
