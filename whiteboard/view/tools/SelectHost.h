#pragma once
// What the select tools reach of the running program beyond the page: the text editor, the
// Delete command, the panels that follow the shades, the camera and the video items, the
// windows a selection can be dragged to, and the hint window. The program installs its own;
// only the drag out has a body, the system's drag. UI thread only.

#include "platform/base/WinTypes.h"

#include <QString>

class CQuorNoteView;
class Canvas;
class DoCamGraphic;
class TextGraphic;
class VideoGraphic;

class SelectHost {
public:
    virtual ~SelectHost() = default;

    // A double click marked the text box for editing (unrotated, at the page's zoom): place
    // its editor window over the box, give it the focus, select all of its text and show it;
    // and the editing ended (the view no longer has a box in edit).
    virtual void BeginTextEdit(CQuorNoteView*, TextGraphic*) = 0;
    virtual void TextEditEnded(CQuorNoteView*) = 0;

    // The Delete command on the selection, as one undo step "Delete".
    virtual void DeleteSelection(CQuorNoteView*) = 0;

    // A shade's close button hid it: the select panel's buttons are reset (and for the visor
    // its option panel hidden). type: the shade's graphic type.
    virtual void ShadeClosed(int type) = 0;
    // The shade's menu (resource menu 3127 the visor, 3122 the spotlight) at the cursor, with
    // the opacity item of checkedPercent checked (0 none).
    virtual void OpenShadeMenu(CQuorNoteView*, int menu, int checkedPercent) = 0;
    // The opacity the visor option panel chose last, in percent.
    virtual int VisorPanelPercent() = 0;

    // The camera picture's status panel below the picture: shown or hidden in turn, or placed
    // below it again when shown.
    virtual void ToggleCameraStatusPanel(CQuorNoteView*, DoCamGraphic*) = 0;
    virtual void PlaceCameraStatusPanel(CQuorNoteView*, DoCamGraphic*) = 0;
    // direction: 0 up, 1 down, 2 left, 3 right.
    virtual void CameraPan(int direction) = 0;
    // A local camera, or a camera shared by another computer, gives pictures.
    virtual bool CameraSourceAvailable() = 0;
    // The menu panel's zoom path (1.0 is 100 %).
    virtual void SetZoomScale(float) = 0;

    // The one selected video item becomes the page's current video and the video control
    // panel shows for it; with no such item the panel goes.
    virtual void ShowVideoControls(CQuorNoteView*, VideoGraphic*) = 0;
    virtual void HideVideoControls() = 0;
    virtual bool VideoControlsVisible() = 0;

    // The window at a screen point that takes a dragged selection.
    enum class DropWindow { None, ResourceLibrary, PageBrowser, TrashCan };
    virtual DropWindow WindowAt(POINT screen) = 0;
    // Hands the selection to another window by drag and drop; the drop target takes the
    // selection itself. The default runs the system's drag with a "QuorPlusGraphic" block.
    virtual void DragSelectionOut(CQuorNoteView* view);

    // The hint window beside the pointer.
    virtual void ShowHint(const QString& text, POINT screen) = 0;
    virtual void HideHint() = 0;
    virtual bool HintVisible() = 0;
    // The property panel's angle field while a rotation runs.
    virtual void ShowAngle(const QString&) = 0;
    virtual void BringMainWindowToFront() = 0;
    // A page that asks a question with choices holds up to 6 of them, any other page 2.
    virtual bool ChoiceQuestionPage(Canvas*) = 0;
    // Flash movies: whether a client point lies on the movie of the view's one selected FLV or
    // SWF item, and one mouse event handed to that movie when it does (true then).
    virtual bool PointOnFlashMovie(CQuorNoteView*, int x, int y) = 0;
    virtual bool ForwardMouseToFlash(CQuorNoteView*, UINT message, uint32_t flags, int x, int y) = 0;
};
