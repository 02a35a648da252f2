#pragma once
// When the recording and capture panels' controls can be used, as the panels' timer and
// their Record buttons decide it.

namespace recordrules {

// What the panels read of the running program at one moment.
struct State {
    bool mainWindow = false; // the application has its main window
    bool cameraRecording = false;
    bool screenRecording = false;
    bool desktopMode = false; // the main frame annotates the desktop
    int mainFrames = 1; // document windows open, the first one included
    bool currentPage = false;
    bool currentView = false; // the main frame shows a view in its current pane
};

// Camera recording panel: the "Add shortcut to a new page" box on every tick.
bool CameraShortcutEnabled(const State& s);

// Screen recording panel: the "Add shortcut" box after a tick; current is its state before,
// kept while only the camera recorder records.
bool ScreenShortcutEnabled(const State& s, bool current);
// "Page Record" can be chosen (else "Screen Record" is forced).
bool PageRecordAllowed(const State& s);
// Record goes ahead: page mode needs a second document window and a current page.
bool ScreenRecordCanStart(const State& s, bool pageMode);

// Capture panel: screen, page and region captures need a main frame with a current view.
bool CaptureCanRun(const State& s);

} // namespace recordrules
