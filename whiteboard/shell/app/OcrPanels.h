#pragma once
// The OCR panel and its language dialog in the running whiteboard: made hidden with the other
// tool sub-panels, registered as the OCR tool's sub-panels, and given the program as host.

#include "whiteboard/library/ocr/OcrPanelHost.h"

#include <memory>

class COcrAttributeSelectPanel;
class CQuorNoteApp;
class CSelectLanguageDlg;

class OcrPanels : public OcrPanelHost {
public:
    explicit OcrPanels(CQuorNoteApp& app);
    ~OcrPanels() override;

    COcrAttributeSelectPanel* Panel() const { return m_pPanel.get(); }
    void LoadTexts();
    // At exit: the range selectors leave the page, the range pictures go, then the windows.
    void DestroyWindows();

    // The panel of the running program, null before the first frame and after exit.
    static COcrAttributeSelectPanel* Of(CQuorNoteApp& app);

    // OcrPanelHost.
    Canvas* CurrentCanvas() override;
    CQuorNoteView* CurrentView() override;
    CQuorNoteView* PaneView() override;
    CWnd* MainWindow() override;
    CWnd* MenuPanel() override;
    void SetTool(int toolId, bool rangeSelection) override;
    void SetClosable(bool closable) override;
    bool AskDisplayOcrTips() override;
    void ClearAskDisplayOcrTips() override;
    std::filesystem::path DocumentsFolder() override;
    bool OpenTextFile(const std::filesystem::path& file) override;

private:
    CQuorNoteApp& m_app;
    std::unique_ptr<CSelectLanguageDlg> m_pLanguage;
    std::unique_ptr<COcrAttributeSelectPanel> m_pPanel;
};
