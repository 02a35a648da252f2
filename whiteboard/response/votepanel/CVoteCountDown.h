#pragma once
// The five seconds before a vote: a translucent layer over the whole screen with the page's
// count-down picture and the seconds left, one beep a second; it closes itself after the
// fifth second.

#include "platform/ui/CDialog.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <functional>

class Canvas;

class CVoteCountDown : public CDialog {
public:
    static constexpr UINT IDD = 3120;
    static constexpr UINT_PTR kTimer = 0;
    static constexpr UINT kSecondMs = 1000;
    static constexpr int kSeconds = 5;
    static constexpr BYTE kAlpha = 192;

    // page: the page whose count-down style is drawn (null: nothing is drawn, the five
    // seconds still run). beep sounds once a second.
    CVoteCountDown(std::filesystem::path installFolder, const Canvas* page, std::function<void()> beep);
    ~CVoteCountDown() override;

    BOOL OnInitDialog() override;
    // One second passed (the window timer's tick).
    void Tick();
    int SecondsLeft() const { return m_nSecondsLeft; }

    // The picture of seconds left and style (0..3 = A..D): its file name under VoteCountDown;
    // style C has one picture for all seconds.
    static QString PictureName(int seconds, int style);
    // Where the digit is drawn from the picture's corner; none for style D.
    static bool DrawsDigit(int style) { return style == 0 || style == 1 || style == 2; }

protected:
    void OnPaint(QPainter& dc) override;
    void OnTimer(UINT_PTR id) override;

private:
    std::filesystem::path m_installFolder;
    const Canvas* m_pPage;
    std::function<void()> m_beep;
    int m_nSecondsLeft = kSeconds;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
};
