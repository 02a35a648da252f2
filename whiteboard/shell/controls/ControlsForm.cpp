/*
 * Holds one process-wide program value and derives the dialog and button variants from it. Each
 * query reads the value afresh, so Use must run before the first one that depends on it.
 */
#include "whiteboard/shell/controls/ControlsForm.h"

namespace {

ControlsForm::Program current = ControlsForm::Program::Whiteboard;

} // namespace

void ControlsForm::Use(Program program)
{
    current = program;
}

ControlsForm::Program ControlsForm::Current()
{
    return current;
}

ControlsForm::HitTest ControlsForm::DialogHitTest()
{
    switch (current) {
    case Program::ClassManager:
        return HitTest::Default;
    case Program::UpdateCheck:
        return HitTest::WholeWindow;
    // PenTools lands here too, beside the whiteboard, viewer and tray launcher.
    default:
        return HitTest::SnapByBody;
    }
}

bool ControlsForm::DialogPaintsBackground()
{
    return current != Program::UpdateCheck;
}

bool ControlsForm::OlderButton()
{
    return current != Program::Whiteboard && current != Program::Viewer;
}
