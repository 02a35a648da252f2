#pragma once
// What start-up asks of the parts of the whiteboard that own documents, views, display
// modes and panels. The application object calls them; the program's `DocumentShellServices`
// fills every one. Every call runs on the UI thread.

#include "platform/ui/WindowMessages.h"

#include <QString>

class CMainFrame;
class CQuorNoteApp;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The main frame is made but has no panes yet: the part that owns the views gives it
    // their factory and the document of its panes.
    // Each frame made later is attached the same way, with a document of its own.
    virtual void AttachMainFrame(CQuorNoteApp&, CMainFrame&) = 0;
    // The frame goes: its document goes with it.
    virtual void DetachMainFrame(CMainFrame&) = 0;
    // Opens a document file into the main window; false when it did not open.
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // The main window's new document with its first page.
    virtual void NewDocument() = 0;
    // The program ends: what the parts keep for the next run is written (the style templates).
    virtual void ExitInstance() = 0;

    // The start modes.
    virtual void EnterDesktopMode() = 0;
    virtual void RefreshToolPanels() = 0; // page browser, menu panel and floating tool bar
    virtual void ShowRegionCapture() = 0;
    virtual void InsertScreenImage(bool newPage) = 0;
    virtual void InsertPictureFile(const QString& path) = 0;
    virtual void InsertVideoFile(const QString& path) = 0;
    virtual void ShowAnnotationRecordPanel() = 0;
    virtual void SelectCameraTool() = 0;
    // The current tool number becomes toolNumber, a text edit left open committed first; the
    // tool bar's and the menus' tools go through it.
    virtual void SwitchToolPanel(int /*toolNumber*/) = 0;
    // Commits or removes a text edit left open in the current view.
    virtual void EndTextEditing() = 0;
    // A key a floating panel passes on to the view of the current pane.
    virtual void ForwardMessageToCurrentView(MSG*) = 0;

    // The welcome dialog, shown when the flag file asks for it.
    virtual void ShowWelcomeDialog() = 0;

    // The style template list shows the templates of the current tool again.
    virtual void RefreshTemplateList() = 0;

    // After a language switch: every panel but the menu panel reloads its texts, in the
    // order the switch fixes.
    virtual void ReloadPanelTexts() = 0;
};
