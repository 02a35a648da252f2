/*
 * Keeps the capture choices consistent and carries them between the struct, the program's profile
 * and the recorder. Both series choosers bring an index into the table, hold the interval to the
 * longest the time allows, and recount the shots. Reading the profile goes through the same
 * choosers, so stored indexes obey the same rules as ones picked on the panel.
 */
#include "viewer/CaptureChoices.h"

#include "platform/settings/AppProfile.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"

#include <algorithm>

namespace viewer {

namespace {

using capturesettings::kChoices;

// Start-up sets the registry key of the profile values; the program's own name is the profile.
const AppProfile& profile()
{
    static const AppProfile values(u"Local AppWizard-Generated Applications", u"camviewer");
    return values;
}
constexpr char16_t kSection[] = u"Settings";

// Guards the table lookups below: with 20 rows, -3 becomes 0 and 25 becomes 19.
int inTable(int index)
{
    return std::clamp(index, 0, kChoices - 1);
}

QString unitWord(capturesettings::Unit unit, const char16_t* section)
{
    switch (unit) {
    case capturesettings::Unit::Sec:
        return LocalText(section, u"Sec", u"Sec");
    case capturesettings::Unit::Min:
        return LocalText(section, u"Min", u"Min");
    case capturesettings::Unit::Hour:
        // Hour leaves the switch for the final return, which also gives any other value a word.
        break;
    }
    return LocalText(section, u"Hour", u"Hour");
}

QString label(const capturesettings::Choice& choice, const char16_t* section)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(choice.number), unitWord(choice.unit, section));
}

} // namespace

// The time is set first because both the interval's limit and the shot count are worked out from
// it. An interval lowered here stays lowered when a longer time is chosen later.
void ChooseSeriesTime(CaptureChoices& choices, int timeIndex)
{
    choices.timeIndex = inTable(timeIndex);
    choices.intervalIndex
        = std::min(inTable(choices.intervalIndex), capturesettings::LargestInterval(choices.timeIndex));
    choices.shots = capturesettings::ShotCount(choices.timeIndex, choices.intervalIndex);
}

// An interval too long for the current time is lowered to the limit; the time itself is not
// changed.
void ChooseSeriesInterval(CaptureChoices& choices, int intervalIndex)
{
    choices.intervalIndex
        = std::min(inTable(intervalIndex), capturesettings::LargestInterval(choices.timeIndex));
    choices.shots = capturesettings::ShotCount(choices.timeIndex, choices.intervalIndex);
}

QString SeriesTimeLabel(int index, const char16_t* section)
{
    return label(capturesettings::kTotalTimes[size_t(inTable(index))], section);
}

QString SeriesIntervalLabel(int index, const char16_t* section)
{
    return label(capturesettings::kIntervals[size_t(inTable(index))], section);
}

QString ResolutionLabel(int resolution, bool wide)
{
    static const char16_t* const kFourByThree[]
        = {u"XGA      1024x768", u"SVGA      800x600", u"VGA         640x480"};
    static const char16_t* const kSixteenByNine[] = {u"1024x576", u"852x480", u"640x360"};
    // An index out of range shows the nearest row, so 7 reads as row 2. ApplyResolution instead
    // ignores such an index and leaves the recorder's flags alone.
    const int row = std::clamp(resolution, 0, 2);
    return QString::fromUtf16(wide ? kSixteenByNine[row] : kFourByThree[row]);
}

void ApplyResolution(CVideoPanel& recorder, int resolution)
{
    if (resolution < capturesettings::XGA || resolution > capturesettings::VGA)
        return;
    // The recorder records 1024 x 768 while neither smaller size is set.
    const capturesettings::RecorderFrameFlags flags = capturesettings::FlagsFor(resolution);
    recorder.m_b800x600 = flags.svga;
    recorder.m_b640x480 = flags.vga;
    recorder.m_b320x240 = flags.qvga;
}

CaptureChoices ReadCaptureChoices(const std::u16string& documentsFolder)
{
    const AppProfile& values = profile();
    CaptureChoices choices;
    // A stored mode or resolution outside its range is dropped, and the struct's default stays.
    const int mode = int(values.GetProfileInt(kSection, u"CaptureMode", kSingleCapture));
    if (mode >= kContinuousCapture && mode <= kHighQualityCapture)
        choices.mode = mode;
    const int resolution = int(values.GetProfileInt(kSection, u"Resolution", capturesettings::SVGA));
    if (resolution >= capturesettings::XGA && resolution <= capturesettings::VGA)
        choices.resolution = resolution;
    // The time has to be read before the interval. The other way round, the stored interval would
    // be held to what the default time index 0 allows, and could come back shorter than it was
    // saved.
    ChooseSeriesTime(choices, int(values.GetProfileInt(kSection, u"TimeIndex", 0)));
    ChooseSeriesInterval(choices, int(values.GetProfileInt(kSection, u"IntervalIndex", 0)));
    choices.folder = values.GetProfileString(kSection, u"SaveFolder", documentsFolder.c_str());
    // Covers a folder stored as empty text, which the default passed above does not replace by
    // itself.
    if (choices.folder.empty())
        choices.folder = documentsFolder;
    // Cut on reading to the field's limit, counted in UTF-16 units.
    choices.prefix = values.GetProfileString(kSection, u"FilePrefix", u"").substr(0, kPrefixLimit);
    return choices;
}

// True only when all six values were written. The chain stops at the first failure, so the values
// before it are already stored and those after it keep their earlier contents.
bool WriteCaptureChoices(const CaptureChoices& choices)
{
    const AppProfile& values = profile();
    return values.WriteProfileInt(kSection, u"CaptureMode", choices.mode)
        && values.WriteProfileInt(kSection, u"Resolution", choices.resolution)
        && values.WriteProfileInt(kSection, u"TimeIndex", choices.timeIndex)
        && values.WriteProfileInt(kSection, u"IntervalIndex", choices.intervalIndex)
        && values.WriteProfileString(kSection, u"SaveFolder", choices.folder.c_str())
        && values.WriteProfileString(kSection, u"FilePrefix", choices.prefix.c_str());
}

} // namespace viewer
