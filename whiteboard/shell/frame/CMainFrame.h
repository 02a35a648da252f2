#pragma once
// The main frame of the first document: a plain board-coloured window until the frame with
// its panes and views takes its place. Closing it ends the program.

#include "platform/ui/CWnd.h"

class CQuorNoteApp;

class CMainFrame : public CWnd {
public:
    static constexpr const char* kWindowClass = "QuorNoteMainFrame";

    explicit CMainFrame(CQuorNoteApp& app);

    // Created hidden.
    bool CreateFrame();
    // The path of the document the frame holds; the title shows its file name.
    void SetDocumentPath(const QString& path);

    QString m_strDocumentPath;
    int m_bHasDocument = 0;
    // The zoom step the menu panel's step buttons went to last; 3 is 100 %.
    int8_t m_nZoomStep = 3;

protected:
    void OnClose() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    CQuorNoteApp& app_;
};
