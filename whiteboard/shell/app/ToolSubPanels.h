#pragma once
// The tool sub-panels the shell shows beside the tool bar for the select tool, the eraser and
// the style templates: made hidden with the first main frame, registered as floating panels
// and as the sub-panels of their tools, and given the running program as their host.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"

#include <memory>

class CEraserPanel;
class OcrPanels;
class CGraphicTemplateListDialog;
class CNetWorkPanel;
class CQuorNoteApp;
class CWnd;
class CSelectPanel;
class Canvas;
class CPropertyDialog;

class ToolSubPanels : public ToolPanelHost {
public:
    // templates and property panel are the program's, shared by every document.
    ToolSubPanels(CQuorNoteApp& app, GraphicTemplateTable& templates, CPropertyDialog* propertyPanel);
    ~ToolSubPanels() override;

    void LoadTexts();
    // At exit, before the menu panel goes.
    void DestroyWindows();
    // The eraser width the eraser tool takes while hovering.
    int EraserPanelWidth() const;
    // A page server's client cleared the shared page (the view's commands 16 to 19).
    void RemoteClearing(Canvas& page, UINT command);

    CEraserPanel* Eraser() const { return m_pEraser.get(); }
    CSelectPanel* Select() const { return m_pSelect.get(); }
    CGraphicTemplateListDialog* TemplateList() const { return m_pTemplateList.get(); }
    OcrPanels* Ocr() const { return m_pOcr.get(); }

    // ToolPanelHost.
    bool HasMainWindow() override;
    CQuorNoteView* CurrentView() override;
    bool SendEraseCmdToServer(int kind) override;
    bool VoteMode() override;
    bool VoteStarted() override;
    bool VotePageHasBackground() override;
    bool DesktopMode() override;
    void SyncPageBrowser() override;
    void InvalidatePageBrowser() override;
    // The video control panel waits for the media work.
    void VideoRemoved(Graphic*) override { }
    void MenuSpotlight() override;
    void MenuScreenVisor() override;
    void HideVisorOptionPanel() override;
    GraphicTemplateTable* Templates() override { return &m_templates; }
    void ShowToolTemplate() override;
    // The screen shade's option panel, once it is made.
    void SetVisorOptionPanel(CWnd* panel) { m_pVisorOptions = panel; }

private:
    // The select panel shows the mode the page is in after the menu panel's command.
    void FollowPageMode();
    void destroyPanelWindows();

    CQuorNoteApp& m_app;
    GraphicTemplateTable& m_templates;
    CPropertyDialog* m_pPropertyPanel;
    std::unique_ptr<CSelectPanel> m_pSelect;
    std::unique_ptr<CGraphicTemplateListDialog> m_pTemplateList;
    std::unique_ptr<CEraserPanel> m_pEraser;
    CWnd* m_pVisorOptions = nullptr;
    std::unique_ptr<OcrPanels> m_pOcr;
};
