#pragma once
// The camera status panel's two columns: the eight labels, and the values the application's
// timer writes beside them, one per line, each followed by a blank.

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

QString Labels();
// previousEffect: the effect line of the text last written, kept for an unknown effect.
QString ValueText(const Values& values, const QString& previousEffect);
// The first line of a value text.
QString EffectLine(const QString& valueText);

} // namespace statuspanel
