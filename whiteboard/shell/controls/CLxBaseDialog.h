#pragma once
// The skinned base of every floating panel: a PNG picture is its whole background and fixes
// its size, the user drags it by its body, it snaps to the work area's edges by its snap mode,
// Esc and Enter never close it, the board's shortcut keys pressed on it go to the board (unless
// one of its text fields has the focus), and it may be shaped (rounded, or cut from a bitmap)
// and made translucent.

#include "platform/ui/CDialog.h"

#include <functional>
#include <memory>

class QImage;

class CLxBaseDialog : public CDialog {
public:
    explicit CLxBaseDialog(DialogTemplate dialogTemplate);
    ~CLxBaseDialog() override;

    // Called on every left press that passes the panel's filter, before it is handled.
    std::function<void()> m_pfnClickHook;
    // Where the board's shortcut keys go (Delete, Ctrl with a letter of the view's keyboard):
    // the owner hands them to the board. Unset, the panel keeps them.
    std::function<void(MSG*)> m_pfnKeyHook;
    // Called after the snap step of every hit test with the cursor inside the work area.
    std::function<void()> m_pfnAfterHitTest;
    BYTE m_nSnapMode = 0;
    // Scratch bitmap while a region is built from a file; null outside that operation.
    std::unique_ptr<QImage> m_hRegionBitmap;
    // The background picture; null = plain dialog behaviour.
    std::unique_ptr<QImage> m_pBackground;

    // Loads path as the background and gives the window its size, in place.
    void SetBackgroundImage(QString path);
    // The same, with the window moved to (x, y) on the screen.
    void SetBackgroundImageAt(int x, int y, QString path);
    void SetRoundRegion();
    // The window's shape is every pixel of the bitmap that is not magenta.
    void SetRegionFromBitmap(const QString& path);
    // The same, by the name the counter panel's Parts give it.
    void SetBitmapRegion(const QString& path) { SetRegionFromBitmap(path); }
    // The window's shape is every fully opaque pixel of a picture with alpha (a PNG mask);
    // a picture that cannot be read leaves the window rectangular.
    void SetRegionFromImage(const QString& path);
    void SetTranslucent(bool on);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    // Whether the key message is one the base hands to m_pfnKeyHook.
    bool ForwardsToBoard(const MSG& msg) const;

protected:
    int OnCreate() override;
    LRESULT OnNcHitTest(POINT point) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;

private:
    void LoadBackground(const QString& path);
};
