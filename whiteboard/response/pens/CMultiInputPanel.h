#pragma once
// A student pen's tool panel: the status box with the pen's number, Select, four colours of
// three colour pages, the eraser, two line sizes or two eraser sizes, the pointer speed, a size
// toggle to a strip, and close, which gives the pen back. Pressed with the mouse or with the
// student's pen (HitTest). Its state is what the student-pen engine reads.

#include "whiteboard/response/pens/StudentPanelState.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <array>
#include <filesystem>
#include <functional>

class CMainFrame;
class CMultiInputPanel;
class CStudentCursor;
struct PenRecord;

// What a panel asks of the program. UI thread.
class MultiInputPanelHost {
public:
    virtual ~MultiInputPanelHost() = default;
    // The stroke the student's freehand tool is drawing ends.
    virtual void EndStudentStroke(int number) = 0;
    virtual void SetStudentMouseSpeed(int pen, int level) = 0;
    // The pen goes back to answer mode; false when it has no record.
    virtual bool GiveBack(int pen) = 0;
    // The panel was bound to a view, or unbound from frame's pane (the others there close up,
    // the selector's marks of the pen are cleared).
    virtual void PanelBound(CMultiInputPanel& panel) = 0;
    virtual void PanelReleased(CMultiInputPanel& panel, CMainFrame* frame, int pane, int pen) = 0;
    // The pen's record, null for none.
    virtual const PenRecord* RecordOf(int pen) = 0;
};

class CMultiInputPanel : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 2593;
    enum : UINT {
        IDC_CLOSE = 3062,
        IDC_MORE = 3060,
        IDC_SELECT = 398,
        IDC_PAGE_UP = 8069,
        IDC_PAGE_DOWN = 8064,
        IDC_COLOUR_0 = 405,
        IDC_COLOUR_1 = 433,
        IDC_COLOUR_2 = 413,
        IDC_COLOUR_3 = 420,
        IDC_ERASER = 409,
        IDC_LINE_A = 436,
        IDC_LINE_B = 396,
        IDC_ERASER_A = 399,
        IDC_ERASER_B = 402,
        IDC_SPEED_A = 5123,
        IDC_SPEED_B = 5122,
        IDC_SPEED_C = 5121,
    };
    static constexpr RECT kStatusBox{16, 0, 28, 34};

    CMultiInputPanel(int number, MultiInputPanelHost& host, std::filesystem::path installFolder);
    ~CMultiInputPanel() override;

    // Made hidden, with its background and rounded shape.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void SetCursor(CStudentCursor* cursor) { m_pCursor = cursor; }
    CStudentCursor* Cursor() const { return m_pCursor; }

    void OnClosePanel();
    void OnToggleSize();
    void OnSelect();
    void OnColourButton(int position);
    void OnEraser();
    void OnLineSize(int size);
    void OnEraserSize(int size);
    void OnSpeedButton(UINT id);
    void ShowSpeed();
    void OnColourPageUp();
    void OnColourPageDown();
    void SetTarget(int paneIndex, CMainFrame* frame);
    void ReleaseTarget();

    // A pen's press (release false) or release at a screen point: non-zero while the panel
    // shows and the point lies on it; a release runs the command of the button pressed.
    bool HitTest(bool release, POINT screen);

    // The box's colour for the pen's record: black when lost, the number's colour while it
    // reports, light grey otherwise.
    static uint32_t StatusColour(const PenRecord* record, int number);

    CHoverPNGButton& Button(UINT id);
    // The cursor kind the panel's tool asks for.
    int CursorKind() const;

    StudentPanelState m_state;
    std::array<CHoverPNGButton, 17> m_buttons;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    QString ImagePath(const QString& name) const;
    void LoadButton(UINT id, const QString& normal, const QString& selected);
    void LoadColourPage();
    void SetChecked(UINT id, bool checked);
    void SetShown(UINT id, bool shown);
    void SetCursorKindTo(int kind);
    void EndStroke();
    void RunCommand(UINT id);

    MultiInputPanelHost& m_host;
    std::filesystem::path m_installFolder;
    CStudentCursor* m_pCursor = nullptr;
};
