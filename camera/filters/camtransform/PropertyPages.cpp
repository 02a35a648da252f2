/*
 * Keeps a page-side copy of five track bar positions for one input at a time. Opening the page or
 * choosing an input reads the filter's values in, and moving a track bar writes one straight back.
 * All of it needs a filter that has an upstream, so SetObject comes first.
 */
#include "camera/filters/camtransform/PropertyPages.h"

#include <cstdio>

namespace camtransform {

// Rows stay in id order without gaps, since IndexOf turns an id into a row by subtraction: 1021
// gives row 2, whose array is 4.
const std::array<TwoOutProperty2::TrackBar, 5> TwoOutProperty2::kTrackBars{{
    {1019, 1, "Brightness", 1030},
    {1020, 2, "Saturation", 1031},
    {1021, 4, "Contrast", 1033},
    {1022, 3, "Hue", 1032},
    {1023, 5, "Sharpness", 1034},
}};

Result TwoOutProperty2::SetObject(VideoTransformFilter* filter)
{
    m_filter = filter;
    return kOk;
}

bool TwoOutProperty2::Usable() const
{
    return m_filter && m_filter->HasUpstream();
}

int TwoOutProperty2::IndexOf(int trackBarId)
{
    const int index = trackBarId - kFirstTrackBar;
    return (index >= 0 && index < int(kTrackBars.size())) ? index : -1;
}

void TwoOutProperty2::Activate()
{
    if (!Usable())
        return;
    for (size_t i = 0; i < kTrackBars.size(); ++i) {
        long value = kDefaultValue;
        m_filter->Prop()->GetPictureValue(kTrackBars[i].array, m_input, &value);
        m_positions[i] = int(value);
    }
}

void TwoOutProperty2::SelectInput(int input)
{
    if (!Usable() || input < 0 || input >= VideoTransformProp::kInputs)
        return;
    m_input = input;
    Activate();
    m_dirty = true;
}

// Only the page's positions change here; the filter keeps its values until Track writes one.
void TwoOutProperty2::RestoreDefaults()
{
    if (!Usable())
        return;
    m_positions.fill(int(kDefaultValue));
    m_dirty = true;
}

void TwoOutProperty2::Track(int trackBarId, int position)
{
    const int index = IndexOf(trackBarId);
    if (!Usable() || index < 0)
        return;
    m_positions[size_t(index)] = position;
    m_filter->Prop()->SetPictureValue(kTrackBars[size_t(index)].array, m_input, position);
}

int TwoOutProperty2::Position(int trackBarId) const
{
    const int index = IndexOf(trackBarId);
    return index < 0 ? 0 : m_positions[size_t(index)];
}

// The next call overwrites the text; 16 bytes hold the longest 32-bit int, 11 characters, and its
// terminator.
const char* TwoOutProperty2::LabelText(int trackBarId) const
{
    std::snprintf(m_label, sizeof m_label, "%d", Position(trackBarId));
    return m_label;
}

Result TwoOutProperty5::SetObject(VideoTransformFilter* filter)
{
    m_filter = filter;
    return kOk;
}

} // namespace camtransform
