/*
 * Turns camera state into the two text columns of a status display. Gather picks each value from
 * its source, ValueText formats the values and Labels gives the captions. Captions and values pair
 * up by position alone, so both arrays must keep the same order.
 */
#include "whiteboard/camera/panels/StatusPanelText.h"

#include "support/strings/Langtable.h"

namespace statuspanel {

namespace {

QString text(const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(u"StatusPanel", key, fallback));
}

QString onOff(bool on)
{
    return on ? text(u"itemOn", u"On") : text(u"itemOff", u"Off");
}

QString autoManual(bool automatic)
{
    return automatic ? text(u"itemAuto", u"Auto") : text(u"itemManual", u"Manual");
}

} // namespace

Values Gather(const Sources& s)
{
    Values v;
    // Effect, rotation and zoom switch to the remote record; exposure, freeze, enhancement and
    // white balance come from the button looks in either case.
    v.colorEffect = s.remote ? s.remoteStatus.colorEffect : s.localEffect;
    v.exposureAuto = s.exposureAutoShown;
    v.frozen = s.freezeShown;
    v.imageEnhance = s.imageEnhanceShown && !s.enhanceUnavailable;
    v.networkSharing = s.sharingPanel && (s.remoteReceived || s.sharesAsServer);
    v.rotationIndex = s.remote ? s.remoteStatus.rotation : s.localRotation;
    v.whiteBalanceAuto = s.whiteBalanceAutoShown;
    // The local zoom is a percentage, so 150 becomes 1.5, while the remote zoom is taken unscaled.
    v.zoomRatio = s.remote ? double(s.remoteStatus.zoom) : s.localZoomSize / 100.0;
    return v;
}

QString Labels()
{
    const QString lines[] = {
        text(u"staticEffect", u"Effect"),
        text(u"staticExposure", u"Exposure"),
        text(u"staticFreeze", u"Freeze"),
        text(u"staticImageEnhance", u"Image Enhance"),
        text(u"staticNetworkSharing", u"Network Sharing"),
        text(u"staticRotation", u"Rotation"),
        text(u"staticWhiteBalance", u"White Balance"),
        text(u"saticZoomRatio", u"Zoom Ratio"),
    };
    QString out;
    for (const QString& line : lines) {
        if (!out.isEmpty())
            out += u'\n';
        out += line;
    }
    return out;
}

QString ValueText(const Values& v, const QString& previousEffect)
{
    // A code outside 0 to 2 passes through the chain below unchanged and keeps this text.
    QString effect = previousEffect;
    if (v.colorEffect == 0)
        effect = text(u"itemColor", u"Color");
    else if (v.colorEffect == 1)
        effect = text(u"itemGray", u"Black White");
    else if (v.colorEffect == 2)
        effect = text(u"itemInverted", u"Negative");
    // The empty ninth entry makes the separator follow the eighth value as well, since the loop
    // adds none after the last entry.
    const QString lines[] = {
        effect,
        autoManual(v.exposureAuto),
        onOff(v.frozen),
        onOff(v.imageEnhance),
        onOff(v.networkSharing),
        QString::asprintf("%d", v.rotationIndex * 90) + QChar(0x00B0),
        autoManual(v.whiteBalanceAuto),
        QString::asprintf("%1.2f", v.zoomRatio),
        QString(),
    };
    QString out;
    for (size_t i = 0; i < std::size(lines); ++i) {
        out += lines[i];
        if (i + 1 < std::size(lines))
            out += QStringLiteral(" \n");
    }
    return out;
}

QString EffectLine(const QString& valueText)
{
    // The blank belongs to the separator: "Negative \nAuto \n" gives "Negative", and text without
    // a separator, such as a still empty column, gives an empty string.
    const qsizetype end = valueText.indexOf(QStringLiteral(" \n"));
    return end < 0 ? QString() : valueText.left(end);
}

} // namespace statuspanel
