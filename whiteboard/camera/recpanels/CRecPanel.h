#pragma once
// The camera recording panel: the live camera picture into an AVI file in the chosen folder,
// with an optional time limit, at one of three sizes that follow the picture's aspect, with or
// without sound; the video then goes on the current page (or a new one). The camera panel
// opens it (Open); the activity indicator and a frozen picture stop it (OnStopRecording).

#include "whiteboard/camera/recordcore/CRecordPanelBase.h"

struct RecorderShared;

class CRecPanel : public CBoardRecordPanel {
public:
    enum : UINT {
        IDC_RECORD = 3089,
        IDC_PAUSE = 3090,
        IDC_STOP = 3091,
        IDC_SOUND = 8063,
        IDC_MUTE = 5055,
        IDC_EXPAND = 5119,
        IDC_COLLAPSE = 5118,
        IDC_CLOSE = 3084,
        IDC_SHORTCUT = 3092,
        IDC_TOGGLE_SIZE = 3085,
    };

    // The panel's own labels, drawn over its background.
    std::vector<ShownText> ShownTexts() const override;

    CRecPanel(Paths paths, CVideoPanel& recorder, RecorderShared& shared, RecPanelHost& host);

    // Shown where it is, above the other panels.
    void Open();
    void OnStopRecording() override;
    // Command 3085: the small window grows to 83 x 91, any other shrinks to 83 x 47.
    void OnToggleSize();
    // The application's 50 ms timer.
    void OnPanelTimer();
    // The picture's aspect changed: the resolution labels follow.
    void OnAspectChanged();

protected:
    void OnRecord() override;

private:
    bool Wide() const;
    RecorderShared& m_shared;
};
