#pragma once
// Where the activity indicator strip puts its icons for a set of running activities, and how
// wide the strip becomes. Plain arithmetic, so a test reads it without a window.

#include <array>

// One bit per activity, in the order of the strip's table.
enum IndicatorMask : unsigned {
    kIndicateCameraRecording = 0x01,
    kIndicateCameraSharing = 0x02,
    kIndicateContinuousCapture = 0x04,
    kIndicateScreenRecording = 0x08,
    kIndicatePageSharingIn = 0x10,
    kIndicatePageSharingOut = 0x20,
    kIndicateRemoteCamera = 0x40,
};

struct IndicatorLayout {
    static constexpr int kOffPanel = 3000;
    static constexpr int kIconY = 5;
    static constexpr int kLabelY = 15, kLabelWidth = 50, kLabelHeight = 20;

    // The icons the strip lines up, left to right; the two page-sharing icons stay where they are.
    static constexpr std::array<unsigned, 5> kPlaced{kIndicateCameraRecording, kIndicateCameraSharing,
        kIndicateContinuousCapture, kIndicateScreenRecording, kIndicateRemoteCamera};

    std::array<int, 5> iconX{}; // by kPlaced; kOffPanel when hidden
    bool labelShown = false;
    int labelX = kOffPanel;
    int width = 0;
    bool visible = false; // any activity at all

    static IndicatorLayout For(unsigned mask);
};
