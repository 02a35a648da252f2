#pragma once
// The tool-bar customiser: every tool of the suite in a grid, docked above or below the tool
// bar. While it is shown the bar's buttons drag (along the bar to reorder, off it to remove)
// and its own tools drag onto the bar; Default Setting gives the bar its installed layout back.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/toolbar/CustomizerDock.h"
#include "whiteboard/shell/toolbar/CustomizerToolDrop.h"
#include "whiteboard/shell/toolbar/ToolButtonRecord.h"

#include <filesystem>
#include <memory>
#include <vector>

class CDYNTOOLVIEW;
class DragPicture;

class CCustomizedToolBar : public CLxBaseDialog {
public:
    enum : UINT { IDC_CLOSE = 7380, IDC_DEFAULT_SETTING = 7381 };

    CCustomizedToolBar(std::filesystem::path installFolder, CDYNTOOLVIEW& bar);
    ~CCustomizedToolBar() override;

    // Creates the hidden customiser and becomes the bar's customise button.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void LoadTools();
    void CreateButtons();
    void LoadTexts();
    // The bar's customise button: shows the customiser beside the bar, or hides it.
    void OnShowCustomizer();
    void OnClose() override;
    void OnDefaultSetting();
    // The bar moved: a docked customiser follows.
    void FollowBar();
    // The bar's and the customiser's hit-test hooks while they are dragged.
    void KeepCustomizerOnScreen();
    void SnapCustomizerToToolBar();

    std::vector<ToolButtonRecord> records;
    std::vector<std::unique_ptr<CHoverPNGButton>> buttons;
    int buttonCount = 0;
    CHoverPNGButton m_btnClose;
    CHoverPNGButton m_btnDefaultSetting;
    CustomizerToolDrop drop;
    CustomizerDock::Placement placement = CustomizerDock::Free;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    QString SkinPath(const char* relative) const;
    void SetBarDragging(bool on);
    void OnCustomizerButtonDrag(int position);
    void OnCustomizerButtonRelease();
    void MoveTo(POINT topLeft);

    std::filesystem::path m_installFolder;
    CDYNTOOLVIEW& m_bar;
    std::unique_ptr<DragPicture> m_dragPicture;
};
