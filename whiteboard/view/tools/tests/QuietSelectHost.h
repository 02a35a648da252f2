/*
 * Gives each call it overrides an empty body or a fixed answer, so that a select tool can run a
 * whole gesture with nothing around it: no hint or video controls showing, no camera source, no
 * choice question page and no window under the pointer.
 */
#pragma once
// For the tool tests: a program around the select tools that has none of their panels, menus,
// camera or hint window. A test overrides what it watches.

#include "whiteboard/view/tools/SelectHost.h"

class QuietSelectHost : public SelectHost {
public:
    void BeginTextEdit(CQuorNoteView*, TextGraphic*) override { }
    void TextEditEnded(CQuorNoteView*) override { }
    void DeleteSelection(CQuorNoteView*) override { }
    void ShadeClosed(int) override { }
    void OpenShadeMenu(CQuorNoteView*, int, int) override { }
    int VisorPanelPercent() override { return 0; }
    void ToggleCameraStatusPanel(CQuorNoteView*, DoCamGraphic*) override { }
    void PlaceCameraStatusPanel(CQuorNoteView*, DoCamGraphic*) override { }
    void CameraPan(int) override { }
    bool CameraSourceAvailable() override { return false; }
    void SetZoomScale(float) override { }
    void ShowVideoControls(CQuorNoteView*, VideoGraphic*) override { }
    void HideVideoControls() override { }
    bool VideoControlsVisible() override { return false; }
    // None makes a release an ordinary drop; a test that answers TrashCan instead gets a call to
    // DeleteSelection.
    DropWindow WindowAt(POINT) override { return DropWindow::None; }
    void ShowHint(const QString&, POINT) override { }
    void HideHint() override { }
    bool HintVisible() override { return false; }
    void ShowAngle(const QString&) override { }
    void BringMainWindowToFront() override { }
    bool ChoiceQuestionPage(Canvas*) override { return false; }
    bool PointOnFlashMovie(CQuorNoteView*, int, int) override { return false; }
    // False says that no movie took the message, so the tool goes on handling the mouse itself.
    bool ForwardMouseToFlash(CQuorNoteView*, UINT, uint32_t, int, int) override { return false; }
};
