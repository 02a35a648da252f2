#pragma once
// The filter's two property pages. "TwoOutProperty2" ("Color") sets the five picture values
// of the current input (one of four) with its track bars and shows each value in a label;
// "TwoOutProperty5" ("Four In Three Out") only shows its check boxes. The pages' decisions
// live here; PropertyPageDialog only shows them.

#include "camera/filters/camtransform/VideoTransform.h"

#include <array>

namespace camtransform {

class TwoOutProperty2 final : public PropertyPage {
public:
    static constexpr int kFirstInputRadio = 1015; // "Input1" to "Input4": 1015 to 1018
    static constexpr int kFirstTrackBar = 1019; // 1019 to 1023
    static constexpr int kDefaultButton = 1029;
    static constexpr int kTrackBarMinimum = 0;
    static constexpr int kTrackBarMaximum = 10000;
    static constexpr long kDefaultValue = 5000;
    // Track bars 1019 to 1023 in id order: their picture value array, caption and label.
    struct TrackBar {
        int id;
        int array;
        const char* caption;
        int label;
    };
    static const std::array<TrackBar, 5> kTrackBars;

    const char* Title() const override { return "Color"; }
    Result SetObject(VideoTransformFilter* filter) override;
    QWidget* CreateDialog(QWidget* parent) override;
    bool IsDirty() const override { return m_dirty; }
    void Release() override { delete this; }

    // Opening: the track bars take the current input's values.
    void Activate();
    void SelectInput(int input); // 0 to 3
    void RestoreDefaults();
    // A track bar moved to position (thumb position or thumb track).
    void Track(int trackBarId, int position);

    int CurrentInput() const { return m_input; }
    int Position(int trackBarId) const;
    // The label's text for the track bar's value ("%d").
    const char* LabelText(int trackBarId) const;

private:
    bool Usable() const;
    static int IndexOf(int trackBarId);

    VideoTransformFilter* m_filter = nullptr;
    int m_input = 0;
    std::array<int, 5> m_positions{5000, 5000, 5000, 5000, 5000};
    mutable char m_label[16] = {};
    bool m_dirty = false;
};

class TwoOutProperty5 final : public PropertyPage {
public:
    static constexpr int kFirstSensor = 1014; // "Sensor1" to "Sensor4"; "Relay1" to "Relay3" follow

    const char* Title() const override { return "Four In Three Out"; }
    Result SetObject(VideoTransformFilter* filter) override;
    QWidget* CreateDialog(QWidget* parent) override;
    bool IsDirty() const override { return false; }
    void Release() override { delete this; }

private:
    VideoTransformFilter* m_filter = nullptr;
};

} // namespace camtransform
