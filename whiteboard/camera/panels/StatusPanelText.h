#pragma once
// The camera status panel's two columns: the eight labels, and the values the application's
// timer writes beside them, one per line, each followed by a blank.

#include "whiteboard/camera/sharing/StreamMeta.h"

#include <QString>

namespace statuspanel {

struct Values {
    int colorEffect = 0; // 0 colour, 1 black and white, 2 negative; others keep the last text
    bool exposureAuto = false;
    bool frozen = false;
    bool imageEnhance = false;
    bool networkSharing = false;
    int rotationIndex = 0; // quarter turns
    bool whiteBalanceAuto = false;
    double zoomRatio = 0; // zoom size / 100
};

// Where the values come from: the last record of a shared camera while one is watched, else
// this computer's camera; the looks of the adjustment and camera panels' buttons; the
// camera-sharing panel.
struct Sources {
    bool remote = false;
    LxTelmir::DocCamStatusRecord remoteStatus;
    int localEffect = 0;
    int localRotation = 0;
    int localZoomSize = 0; // percent
    bool exposureAutoShown = false;
    bool freezeShown = false;
    bool imageEnhanceShown = false;
    bool whiteBalanceAutoShown = false;
    // The camera's state bit that marks image enhancement unavailable.
    bool enhanceUnavailable = false;
    bool sharingPanel = false;
    bool remoteReceived = false;
    bool sharesAsServer = false;
};
Values Gather(const Sources& sources);

QString Labels();
// previousEffect: the effect line of the text last written, kept for an unknown effect.
QString ValueText(const Values& values, const QString& previousEffect);
// The first line of a value text.
QString EffectLine(const QString& valueText);

} // namespace statuspanel
