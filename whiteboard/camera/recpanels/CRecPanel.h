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
    // The viewer's template of the panel: its own Record, Pause, Stop and Sound and its three
    // clock fields; the rest as the whiteboard's.
    enum : UINT {
        IDC_VIEWER_RECORD = 42,
        IDC_VIEWER_PAUSE = 43,
        IDC_VIEWER_STOP = 44,
        IDC_VIEWER_HOURS = 45,
        IDC_VIEWER_MINUTES = 46,
        IDC_VIEWER_SECONDS = 47,
        IDC_VIEWER_SOUND = 48,
    };
    enum class Resource { Whiteboard, Viewer };

    // The panel's own labels, drawn over its background.
    std::vector<ShownText> ShownTexts() const override;

    CRecPanel(Paths paths, CVideoPanel& recorder, RecorderShared& shared, RecPanelHost& host,
        Resource resource = Resource::Whiteboard);

    // Shown where it is, above the other panels.
    void Open();
    void OnStopRecording() override;
    // A recording of file that another window started: the panel comes up with its Stop button
    // and the running clock, its inputs fixed until the recording ends.
    void ShowRecording(const std::filesystem::path& file);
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
