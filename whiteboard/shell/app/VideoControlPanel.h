#pragma once
// The video control panel of the running board: made hidden once the first document shows,
// shown under the one video item the select tool leaves selected (the item's player opened on
// its first use), hidden when the board moves on, and run by the pen buttons while it shows.

#include <memory>

class CQuorNoteApp;
class CQuorNoteView;
class CVideoCtrlPanel;
class VideoGraphic;
enum class VideoPanelCommand;

class VideoControlPanel {
public:
    explicit VideoControlPanel(CQuorNoteApp& app);
    ~VideoControlPanel();
    VideoControlPanel(const VideoControlPanel&) = delete;
    VideoControlPanel& operator=(const VideoControlPanel&) = delete;

    // Made hidden over the menu panel; false when the window could not be made.
    bool Create();
    // Null until made.
    CVideoCtrlPanel* Panel() const;
    // The item becomes its page's active video; an AVI or Windows Media item gets the panel
    // below it (or above the view's bottom edge where it does not fit there).
    void ShowFor(CQuorNoteView& view, VideoGraphic& video);
    void Hide();
    bool Visible() const;
    // A pen button's command; the play/pause button repaints after it.
    void Run(VideoPanelCommand command);
    // At exit, before the menu panel it lies over.
    void DestroyWindow();

private:
    class Host;
    void OpenOnFirstUse(CQuorNoteView& view, VideoGraphic& video);
    void Place(CQuorNoteView& view, const VideoGraphic& video);

    CQuorNoteApp& m_app;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<CVideoCtrlPanel> m_panel;
};
