#pragma once
// The page browser of the running board: made hidden once the first document shows, shown and
// hidden by the Window menu's Page Browser (and at start when it was open at the last exit),
// and told by the views, the document and the frames when the page shown or the page list
// changed. The layout chooser, made hidden with it, opens from the menu panel's split window.

#include <memory>

class CQuorNoteApp;
class CDisplayDialog;
class CPageBroswerDialog;

class PageBrowserPanel {
public:
    explicit PageBrowserPanel(CQuorNoteApp& app);
    ~PageBrowserPanel();
    PageBrowserPanel(const PageBrowserPanel&) = delete;
    PageBrowserPanel& operator=(const PageBrowserPanel&) = delete;

    // Made hidden over the menu panel, registered with the floating panels, its Window menu
    // command bound; false when the window could not be made.
    bool Create();
    // Null until made.
    CPageBroswerDialog* Browser() const;
    // The Window menu's Page Browser: shown (thumbnails refreshed) or hidden, remembered.
    void Toggle();
    // What the board tells it; nothing before it is made.
    void SyncCurrentPage();
    void RefreshThumbnails();
    bool ThumbnailSwitch() const;
    int CurrentPageIndex() const;
    // The layout chooser; null until made. Opening it is refused in desktop and voting mode.
    CDisplayDialog* DisplayDialog() const;
    void OpenLayoutChooser();
    void DestroyWindow();

private:
    class Host;
    class ChooserHost;
    CQuorNoteApp& m_app;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<CPageBroswerDialog> m_browser;
    std::unique_ptr<ChooserHost> m_chooserHost;
    std::unique_ptr<CDisplayDialog> m_chooser;
};
