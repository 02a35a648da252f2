#pragma once
// The viewer's main window: a borderless skinned dialog (resource 130, title "Camviewer3") at
// the top centre of the screen, with its four picture buttons along the top edge (Help,
// Minimize, Full Screen, Close) and the recording clock in its top border. Closing it ends the
// program once no recording keeps it.

#include "viewer/CornerDrag.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QObject;

namespace viewer {

class CViewDialog;

// The edge of the main dialog a docked panel follows: the camera panel stands along its right
// edge, top aligned; the control panel under its bottom edge, left aligned.
enum class DockEdge { Right, Bottom };

// Puts a panel at its edge of the main dialog standing at main; along moves it further along
// that edge (down the right edge, or right along the bottom). Size and stacking stay.
void FollowMainDialog(CWnd& panel, const RECT& main, DockEdge edge, int along = 0);

class CMainDialog : public CLxBaseDialog {
public:
    enum : UINT { IDD = 130, IDC_CLOSE = 1000, IDC_MINIMIZE = 1001, IDC_ABOUT = 1002, IDC_FULLSCREEN = 140 };
    // The task bar's window commands.
    enum : UINT { SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };
    static constexpr int kWidth = 666;
    static constexpr int kHeight = 565;

    // What its commands ask of the program.
    struct Host {
        virtual ~Host() = default;
        // Close: stops a recording first; true when the program may end.
        virtual bool StopRecordingForClose() = 0;
        virtual void Quit() = 0;
        virtual bool RecordingShown() = 0;
        // The dialog moved or its corner was let go: the docked panels follow it.
        virtual void MainDialogMoved() = 0;
    };

    CMainDialog(std::filesystem::path installFolder, std::filesystem::path skinFolder, Host& host);
    ~CMainDialog() override;

    // Created and shown at the top centre of the screen.
    bool CreateMain();
    void ApplyLanguage();
    void SetCaptionText(const QString& text);
    const QString& CaptionText() const { return m_strCaption; }

    // The live view it frames, placed at (13, 21).
    void SetView(CViewDialog* view) { m_pView = view; }

    // The commands: Close (1000; also the task bar's and the window manager's close), Minimize
    // (1001), Help (1002), Full Screen (140).
    void OnClose() override;
    void OnMinimize();
    void OnHelp();
    void OnFullScreen();
    // Back from full screen to the rectangle the dialog had before, the view filling it as at
    // start-up.
    void EndFullScreen();
    // A command of the task bar's window menu, after the window manager did its part: close
    // runs Close, maximise is Full Screen.
    void OnSysCommand(UINT code);

    int m_bFullScreen = 0;
    RECT m_rcSaved{};
    CHoverPNGButton m_btnClose;
    CHoverPNGButton m_btnAbout;
    CHoverPNGButton m_btnMinimize;
    CHoverPNGButton m_btnFullScreen;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    void ResizeTo(POINT screenPoint);
    void WatchWindowState();

    QString SkinPath(const char* relative) const;

    std::filesystem::path m_installFolder;
    std::filesystem::path m_skinFolder;
    Host& m_host;
    CViewDialog* m_pView = nullptr;
    CornerDrag m_corner;
    int m_nHit = 0;
    QString m_strCaption;
    std::unique_ptr<QObject> m_pStateWatch;
};

} // namespace viewer
