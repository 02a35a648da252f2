#pragma once
// The pan overlay (resource 164, topmost): four arrow buttons over the live view's lower-left
// corner that move the camera's digital-zoom window one step each. After a step the buttons
// rest for 200 ms, so one click is one step and a held button pans no further.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QObject>
#include <filesystem>

class CameraController;

namespace viewer {

class CPanDialog : public CLxBaseDialog {
public:
    enum : UINT { IDD = 164, IDC_UP = 140, IDC_LEFT = 1071, IDC_RIGHT = 1019, IDC_DOWN = 1073 };
    static constexpr int kSize = 68;
    static constexpr int kRestMs = 200;
    // Where it shows: from (view left + 15, view bottom - 90), 68 x 68.
    static RECT PlaceOver(const RECT& view);

    CPanDialog(std::filesystem::path skinFolder, CameraController& camera);
    ~CPanDialog() override;

    bool CreatePanel(CWnd* owner);
    BOOL OnInitDialog() override;

    void OnPanUp();
    void OnPanLeft();
    void OnPanRight();
    void OnPanDown();
    // The pointer at a screen point over the live view: shown over the corner while the
    // pointer is there, hidden once it left.
    void FollowPointer(POINT screen, const RECT& view);
    bool Resting() const { return m_bResting; }

    CHoverPNGButton m_btnUp, m_btnLeft, m_btnRight, m_btnDown;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT point) override;

private:
    void Step(void (CameraController::*pan)());

    std::filesystem::path m_skinFolder;
    CameraController& m_camera;
    bool m_bResting = false;
    // The rest's timer goes with the overlay.
    QObject m_rest;
};

} // namespace viewer
