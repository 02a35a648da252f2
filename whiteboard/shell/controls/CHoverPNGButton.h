#pragma once
// The push button of every skinned panel: one PNG per state, chosen by a letter ('o' normal,
// 'p' hover, 'q' selected, 'r' disabled; the viewer's build numbers them 0 to 3), an
// optional caption over it, hover and leave tracking, a check mode, hooks for press,
// release, leave, right press and drag, its own tooltip, and presses refused while the tool
// bar is being customised.

#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"

#include <QString>
#include <functional>
#include <memory>

class QBrush;
class QFont;
class QImage;

class CHoverPNGButton : public CButton {
public:
    CHoverPNGButton();
    ~CHoverPNGButton() override;

    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bHover = FALSE;
    std::unique_ptr<QImage> m_pImageDisabled;
    std::unique_ptr<QImage> m_pImageNormal;
    std::unique_ptr<QImage> m_pImageHover;
    std::unique_ptr<QImage> m_pImageSelected;
    QString m_strTooltip;
    BOOL m_bTracking = FALSE;
    BOOL m_bCheckMode = FALSE;
    BOOL m_bChecked = FALSE;
    int m_nUserData = 0;
    BOOL m_bDragEnabled = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bClickLock = TRUE;
    BOOL m_bNoFilterYet = TRUE;
    std::function<void()> m_pfnOnPress;
    std::function<void(int)> m_pfnOnDrag;
    std::function<void()> m_pfnOnRelease;
    std::function<void()> m_pfnOnLeave;
    std::function<void()> m_pfnOnRightPress;
    DWORD m_dwPressTick = 0;
    std::unique_ptr<QFont> m_pFont;
    std::unique_ptr<QBrush> m_pTextBrush;
    std::unique_ptr<QBrush> m_pHoverTextBrush;
    std::unique_ptr<QBrush> m_pSelectedTextBrush;
    QString m_strCaption;
    int m_nCaptionX = 0;
    int m_nCaptionY = 0;
    BYTE m_nHoverStyle = 2;
    CToolTipCtrl m_tooltip;

    // Loads the picture of a state letter and takes its size; another letter only re-applies
    // the current size. Always true.
    bool LoadPNG(const QString& path, char letter);
    // Centres text in the button with m_pFont (set it first); a caption larger than the button
    // is wrapped or drawn smaller in it (TextFit.h).
    void SetCaption(const QString& text);
    void SetTextColor(DWORD argb);
    void SetSelectedTextColor(DWORD argb);
    void SetTooltip(const QString& text);
    void MoveTo(int x, int y);

    BOOL PreTranslateMessage(MSG* msg) override;
    std::vector<ShownText> ShownTexts() const override;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT flags, POINT point) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    ShownText CaptionShown() const;
    std::unique_ptr<QImage>* PictureOf(char letter);
    // The filter's step for one message; true swallows it.
    bool FilterByMessage(const MSG& msg);
    void CreateTooltipOnce();
};
