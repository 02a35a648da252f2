/*
 * Turns an item number and a set of camera values into the translated line an indicator shows.
 * Each text is looked up by key with an English fallback, and numbers are appended after the
 * translated word. RemoteIndicatorValues fills the same value struct from a status record, so
 * IndicatorText needs no separate path for it. NextEffect steps through the effect numbers that
 * IndicatorText names.
 */
#include "viewer/IndicatorText.h"

#include "support/strings/Langtable.h"

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {

QString indicatorText(const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(u"Camviewer3", key, fallback));
}

// The record's auto-image flag is set when auto image reads as on.
constexpr BYTE kRecordAutoImageOn = 0x08;

} // namespace

bool AutoImageInverted(int model)
{
    return model == 0x6D || model == 0x6E || model == 0x6F;
}

// An item outside 0 to 11 gives a null string.
QString IndicatorText(int item, const IndicatorValues& v)
{
    switch (item) {
    case 0:
        return indicatorText(u"Zoom", u"Zoom") + QString::asprintf(" %1.2f", v.zoomRatio);
    case 1:
        return indicatorText(u"Brightness", u"Brightness") + QString::asprintf(" %d", v.brightness);
    case 2:
        return indicatorText(u"AutoFocus", u"Auto Focus");
    case 3:
        if (v.effect == 1)
            return indicatorText(u"BlackandWhite", u"Black and White");
        if (v.effect == 2)
            return indicatorText(u"Negative", u"Negative");
        // Effect 0 and any number other than 1 or 2 read as colour.
        return indicatorText(u"Color", u"Color");
    case 4:
        return v.frozen ? indicatorText(u"FREEZEON", u"Freeze On")
                        : indicatorText(u"FREEZEOFF", u"Freeze Off");
    case 5:
        // The index counts quarter turns, so 3 shows as 270 followed by the degree sign.
        return indicatorText(u"Rotate", u"Rotate") + QString::asprintf(" %d", v.rotationIndex * 90)
            + QChar(0x00B0);
    case 6:
        return indicatorText(u"Infinite", u"Infinite");
    case 7:
        return indicatorText(u"Macro", u"Macro");
    case 8:
        return v.wideAngle ? indicatorText(u"WideAngleOn", u"Wide Angle On")
                           : indicatorText(u"WideAngleOff", u"Wide Angle Off");
    case 9:
        // The wording runs opposite to the flag: adaptMotion set reads as enhancement off.
        return v.adaptMotion ? indicatorText(u"ImageEnhanceOff", u"Image Enhance Off")
                             : indicatorText(u"ImageEnhanceOn", u"Image Enhance On");
    case 10:
        return v.autoImageOn ? indicatorText(u"AUTOIMAGEON", u"Auto Image On")
                             : indicatorText(u"AUTOIMAGEOFF", u"Auto Image Off");
    case 11:
        return indicatorText(u"NoEffect", u"This button is not supported");
    default:
        return QString();
    }
}

// With channelJpeg the effect only toggles: 0 gives 1 and everything else gives 0. Otherwise it
// cycles 0, 1, 2 and back to 0, and -1 answers a number outside that cycle, so a caller must check
// for it before using the result.
int NextEffect(int effect, bool channelJpeg)
{
    if (channelJpeg)
        return effect == 0 ? 1 : 0;
    switch (effect) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return -1;
    }
}

// Brightness is tested for being finite before the clamp, because NaN would pass through
// std::clamp and its conversion to int is undefined. So 300.7 becomes 255 and 99.9 becomes 99,
// while NaN and both infinities become 0.
IndicatorValues RemoteIndicatorValues(const LxTelmir::DocCamStatusRecord& r)
{
    IndicatorValues v;
    v.zoomRatio = r.zoomRatio;
    // The record comes from the network: a value out of range shows as its edge.
    v.brightness = std::isfinite(r.brightness) ? int(std::clamp(r.brightness, 0.0f, 255.0f)) : 0;
    v.effect = r.colorEffect;
    v.frozen = r.frozen != 0;
    v.rotationIndex = r.rotation;
    v.wideAngle = r.wideAngle != 0;
    v.adaptMotion = r.adaptMotion != 0;
    // Only this one bit counts: flags of 0x0C read as on, 0x04 as off.
    v.autoImageOn = (r.flags & kRecordAutoImageOn) != 0;
    return v;
}

} // namespace viewer
