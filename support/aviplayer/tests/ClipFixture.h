#pragma once
// What the player's tests share: clips written for the test, a clock that moves only when
// told, the simulated sound output, and a window for the player's timer and pictures.

#include "platform/audio/SimulatedAudio.h"
#include "platform/base/WinTypes.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/ui/CWnd.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ClipFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Clip(const AviClipShape& shape, const std::string& name = "clip.avi");
    // Ten raw frames of 32 x 16 at 25 a second, with 3,200 samples of 8 kHz sound.
    static AviClipShape SoundClip();

    static void SetClock(DWORD milliseconds);
    static void AdvanceClock(DWORD milliseconds);

    HWND Window() const { return window_->GetSafeHwnd(); }
    CWnd& WindowObject() { return *window_; }
    // The window as it shows on the screen, children included.
    QImage Screen() const;

    // The first 16-bit samples the index-th opened device played.
    std::vector<int16_t> Played(size_t index) const;

    std::filesystem::path folder_;
    std::shared_ptr<audio::SimulatedAudio> sound_;
    std::unique_ptr<CWnd> window_;
};

// Sum of the channels' differences; 0 for the same colour.
int ColourDistance(QColor shown, AviClipColour expected);
