#pragma once
// Which of the menu panel's non-menu buttons are enabled and which of each button pair is
// shown, from the state of the board: the rules of the panel's state refresh (8184).

#include <bitset>
#include <optional>

inline constexpr unsigned ID_UPDATE_MENU_STATE = 8184;

enum class MenuButton {
    ZoomEdit,
    ZoomOut,
    ZoomIn,
    AddPage,
    Previous,
    Next,
    SinglePage,
    NormalMode,
    DesktopMode,
    Minimize,
    Restore,
    FullScreen,
    SplitWindow,
    Close,
    Count
};

struct MenuStateInputs {
    bool hasMainFrame = true;
    bool hasViewWithPage = true;
    int zoomPercent = 100;
    bool desktopMode = false;
    bool windowed = false;
    bool voteRunning = false;
    bool hasDocument = true;
    bool busyDialog = false;
    bool frameEnabled = true;
    bool viewPinging = false;
    bool hasPageBefore = true;
    bool hasPageAfter = true;
    // A page of the document is shared, or the page-sharing client panel is open.
    bool sharing = false;
};

struct MenuButtonStates {
    std::bitset<size_t(MenuButton::Count)> enabled;
    // Unset where the refresh stopped before it decided the pair.
    std::optional<bool> desktopModeShown; // the normal-mode button shows otherwise
    std::optional<bool> fullScreenShown; // the restore button shows otherwise
    std::optional<int> zoomPercent; // for the zoom edit's "%d%%"

    bool IsEnabled(MenuButton button) const { return enabled[size_t(button)]; }
};

MenuButtonStates ComputeMenuButtonStates(const MenuStateInputs& in);
