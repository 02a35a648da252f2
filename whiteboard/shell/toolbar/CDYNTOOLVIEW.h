#pragma once
// The whiteboard's floating tool bar: one row of picture buttons, one per record of the user's
// CurConfig.ini (or the install folder's default Config.ini), each running one tool. Two small
// buttons on its left show the customiser and hide the bar. While the customiser is shown the
// buttons run no tool and can be dragged along the bar or off it; what a drag changes is
// written to the user file at once.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/toolbar/ToolBarButtonDrag.h"
#include "whiteboard/shell/toolbar/ToolButtonRecord.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class DragPicture;
class QObject;
class ToolBarHost;

class CDYNTOOLVIEW : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_FIRST_TOOL = 100,
        IDC_LAST_TOOL = 129,
        IDC_CUSTOMIZE = 7381,
        IDC_MINIMIZE = 7382,
    };

    // installFolder holds ToolBarDialogImage; documentsFolder the user file.
    CDYNTOOLVIEW(
        std::filesystem::path installFolder, std::filesystem::path documentsFolder, ToolBarHost& host);
    ~CDYNTOOLVIEW() override;

    // Creates the hidden bar with its background, rounded.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void LoadConfig();
    void CreateButtons();
    void SaveConfig();
    void LoadTexts();
    void UpdateReceiverButtons();
    int FindButtonOfTool(int toolIndex);
    void ClearSelection();
    void RefreshButton(int position);
    // Command 100 + position: the tool's program command, or the camera tool.
    void OnButton(int position);
    // The tool, then the OCR range selectors removed (but by the OCR tool); the tools' program
    // commands run it.
    void RunTool(int toolIndex);

    // The tools; the menus and other panels call them too.
    void SelectFreehand();
    void SelectLine();
    void SelectEraser();
    void SelectText();
    void SelectMoveTool();
    void SelectShape();
    void SelectCapture();
    void OpenSpecialTools();
    void OpenRecordPanel();
    void SelectCamera();
    void StartGrs();
    void StartMultipleInputs();
    void SelectOcr();

    // The customise button's command; the customiser puts its own in place.
    std::function<void()> m_pfnShowCustomizer;
    // After every move of the bar (the customiser follows it).
    std::function<void()> m_pfnOnMoved;
    // The bar moved: a docked trash can follows its right edge.
    void OnMove();
    // The drag of the bar's own buttons (their drag switches are on while the customiser is
    // shown): the button's drag hook on each move with the left button down, its release hook.
    void OnToolButtonDrag(int position);
    void OnToolButtonRelease();
    // The window under a screen point, as the drags look at it; null over none of ours.
    static CWnd* WindowAt(QPoint screen);

    std::filesystem::path UserFile() const { return m_documentsFolder / "CurConfig.ini"; }
    std::filesystem::path DefaultFile() const;
    QString PictureFolder() const;

    std::vector<ToolButtonRecord> records;
    std::vector<std::unique_ptr<CHoverPNGButton>> buttons;
    CHoverPNGButton m_btnCustomize;
    CHoverPNGButton m_btnMinimize;
    BOOL dragging = FALSE;
    int dropMode = -1;
    int dropTarget = -1;
    int dragSource = -1;
    int buttonCount = 0;
    BOOL regionPending = FALSE;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    // The button of a tool, or -1; the marks stay as they are.
    int PositionOfTool(int toolIndex) const;

    QString SkinPath(const char* relative) const;
    void Mark(int toolIndex);
    // The bar takes the width its buttons need; a docked trash can follows its right edge.
    void FitToButtons();
    void OnMinimize();
    void DragMove(QPoint screen);
    void FinishButtonDrag();

    std::filesystem::path m_installFolder;
    std::filesystem::path m_documentsFolder;
    ToolBarHost& m_host;
    QImage m_rightSide;
    ToolBarButtonDrag m_drag;
    std::unique_ptr<DragPicture> m_dragPicture;
    std::unique_ptr<QObject> m_moveWatch;
};
