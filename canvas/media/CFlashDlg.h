#pragma once
// The invisible window that hosts one flash instance and turns the plug-in's redraw requests
// into pictures. In page mode it renders for a video graphic at most every 30 ms and the
// graphic announces the change; in management mode it renders into the preview bitmap at every
// request and tells the preview window once per file (message 1823) that a picture is ready.
//
// Use: construct, Create the window, attach a graphic or set management mode, set the
// drawable, then InitializePlugin with the dialog as host window. All on the UI thread.

#include "canvas/media/FlashEventProcess.h"
#include "canvas/media/FlashReader.h"
#include "platform/ui/CDialog.h"

#include <QString>

class Canvas;
class VideoGraphic;

namespace paint {
class Bitmap;
}

class CFlashDlg : public CDialog {
public:
    static constexpr UINT IDD = 9000;
    // Sent to the management window, both parameters 0.
    static constexpr UINT WM_FLASH_PICTURE_READY = 1823;
    static constexpr UINT_PTR kRenderTimer = 0;
    static constexpr UINT kRenderPeriodMs = 30;

    explicit CFlashDlg(CWnd* parent = nullptr);
    ~CFlashDlg() override;

    // The window, with the parent given at construction.
    bool Create();
    using CDialog::Create;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int InitializePlugin(CWnd* host, const QString& moviePath, bool flv, const QString& flvPlayerFolder);
    // Destroys the instance once; later calls do nothing until SetIsPluginDestructFlag(false).
    void PluginDestructor();
    bool IsPluginDestruct() const { return pluginDestruct; }
    void SetIsPluginDestructFlag(bool destroyed) { pluginDestruct = destroyed; }
    NPP GetPlugin() const { return flashReader.GetPlugin(); }
    bool IsPathInvalid() const { return flashReader.IsPathInvalid(); }
    void DrawSwf(paint::Bitmap* bitmap) { flashReader.DrawSwf(bitmap); }
    void SendFlashEvent(unsigned message, unsigned wParam, long lParam)
    {
        eventProcess.SendFlashEvent(message, wParam, lParam);
    }

    // A null graphic or bitmap is ignored.
    void AttachAVideoGraphic(VideoGraphic* graphic);
    void SetDrawableHDC(paint::Bitmap* bitmap);
    void SetSwfWidthHeightRatio(float ratio) { widthHeightRatio = ratio; }
    float GetSwfWidthHeightRatio() const { return widthHeightRatio; }

    void SetIsUseInManagement(bool management) { useInManagement = management; }
    void SetManagementDlg(CWnd* window) { managementDlg = window; }
    void SetCurManagementFlashPath(const QString& path) { managementFlashPath = path; }
    void SetIsInserNewFile(bool isNew) { newFile = isNew; }

    // Gives the graphic a new picture of its picture area's size at the movie's proportions,
    // cleared with the movie's background colour, and renders into it from now on.
    void CreateNewImage(VideoGraphic* graphic);
    // 1 when an AVI or Windows Media item of the attached graphic's page plays.
    int IsAnotherTypeVideoPlaying();
    // One tick of the render timer: renders a requested frame and announces it.
    void PlaybackFlash();

    static void SetIsFirstInsertFlash(bool first) { m_bIsFirstInsertFlash = first; }
    static bool IsFirstInsertFlash() { return m_bIsFirstInsertFlash; }
    static void SetTransparencyFlag(int on) { m_bTransparencyFlag = on; }
    static int IsTransparencyMode() { return m_bTransparencyFlag; }

    // Paints of FLV previews counted towards the ready message; process-wide.
    static int flvPaintCount;

protected:
    void OnPaint(QPainter& dc) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;

private:
    // The paint handler: the plug-in sends WM_PAINT without a paint event of the window.
    void OnPaint();
    void PaintForManagement();
    void PaintForPage();
    void AnnounceFrame(Canvas* page);

    FlashReader flashReader;
    FlashEventProcess eventProcess;
    VideoGraphic* videoGraphic = nullptr; // not owned
    bool pluginDestruct = false;
    paint::Bitmap* drawableBitmap = nullptr; // not owned
    float widthHeightRatio = 1.0f;
    bool timerStarted = false;
    bool repaintPending = false;
    bool useInManagement = false;
    QString managementFlashPath;
    bool newFile = true;
    CWnd* managementDlg = nullptr; // not owned
    CWnd* parentWindow; // not owned

    static bool m_bIsFirstInsertFlash;
    static int m_bTransparencyFlag;
};
