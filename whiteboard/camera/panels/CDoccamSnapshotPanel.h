#pragma once
// The snapshot side panel of the camera panel: a picture of the live camera, the camera's
// own high-quality still, and continuous capture (run by the application's timer). Each
// picture goes on the current page or a new one, and can be saved as a dated JPEG in the
// capture folder; with a camera another computer shares, the saved file is fetched from it.

#include "framebuffer/ZynFrameBuffer.h"
#include "whiteboard/camera/panels/CLxDoccamFrameGrabCallback.h"
#include "whiteboard/camera/panels/PanelDocking.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/text/CButtonTrans.h"

#include <QImage>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

class CameraPanelsHost;

class CDoccamSnapshotPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_SINGLE_NORMAL = 5019,
        IDC_HIGH_QUALITY = 5018,
        IDC_CONTINUOUS = 5020,
        IDC_CLOSE = 5017,
        IDC_NEW_PAGE = 5021,
        IDC_SAVE_TO_FOLDER = 418,
        // Sent by the still callback: the still lies in the still buffer.
        ID_STILL_ARRIVED = 15,
    };

    CDoccamSnapshotPanel(std::filesystem::path installFolder, CameraPanelsHost& host);
    ~CDoccamSnapshotPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void ApplyLanguage();
    void OnMoved(const CWnd* cameraPanel);

    void OnSingleNormalCapture();
    void OnHighQualityCapture();
    void OnContinuousCapture();
    void OnStillArrived();

    // The camera thread's side of a still: stored, flagged, then handed to the UI thread.
    bool TakeStill(ZynFrameBuffer& still);
    // The arrival flag a sharing server's high-quality request waits on.
    bool StillArrived() const { return m_bStillArrived; }
    void ClearStillArrived() { m_bStillArrived = false; }
    // The still as JPEG, for a client that asked for it.
    bool EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg);

    CameraPanelsHost& Host() { return m_host; }
    SampleGrabberCallback* StillImageCallback() { return &m_callback; }

    CHoverPNGButton m_btnSingleNormal;
    CHoverPNGButton m_btnHighQuality;
    CHoverPNGButton m_btnContinuous;
    CHoverPNGButton m_btnClose;
    CButtonTrans m_chkNewPage;
    CButtonTrans m_chkSaveToFolder;
    CLxDoccamFrameGrabCallback m_callback{*this};
    QString m_strText;
    DockSide m_nDockState = DockSide::Floating;

private:
    std::filesystem::path NewFileName(bool createFolder);
    // Saves the JPEG reply of a remote camera; nothing for an empty or broken one.
    bool SaveRemoteReply(const std::vector<BYTE>& jpeg, const std::filesystem::path& file);
    QImage StillPicture();

    std::filesystem::path m_installFolder;
    CameraPanelsHost& m_host;
    std::mutex m_stillLock;
    ZynFrameBuffer m_stillFrame;
    std::atomic<bool> m_bStillArrived{false};

protected:
    void DoDataExchange() override;
};
