#pragma once
// The programs compile slightly different forms of the skinned base dialog and the picture
// button. A program names itself once at start; the whiteboard's form is the default.

class ControlsForm {
public:
    enum class Program { Whiteboard, Viewer, TrayLauncher, ClassManager, UpdateCheck, PenTools };
    enum class HitTest {
        SnapByBody, // drag by the body and snap (whiteboard, viewer, tray launcher)
        Default, // no hit-test handler of its own (class manager)
        WholeWindow, // always the caption, no snapping (update checker)
    };

    static void Use(Program program);
    static Program Current();

    static HitTest DialogHitTest();
    // The update checker's dialog leaves its background to the plain dialog.
    static bool DialogPaintsBackground();
    // The older button: a disabled one shows no grey veil and press times are not kept.
    static bool OlderButton();
};
