#pragma once
// The trash-can panel as the tool bar docks it: the panel's part fills it in.

class CWnd;

class TrashCanDock {
public:
    virtual ~TrashCanDock() = default;
    // The panel's window while it has been initialised and is docked to the bar; else null.
    virtual CWnd* DockedWindow() = 0;
};
