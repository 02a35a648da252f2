/*
 * Derives the button states from a snapshot of the board without touching any button. Everything
 * starts enabled and the rules only ever disable, so their effects add up and ZoomEdit, named in
 * no list, stays enabled. The returns before the view is known leave the zoom and both pairs
 * unset.
 */
#include "whiteboard/shell/frame/MenuStateRules.h"

#include <initializer_list>

namespace {

void setAll(MenuButtonStates& states, std::initializer_list<MenuButton> buttons, bool enable)
{
    for (MenuButton button : buttons)
        states.enabled[size_t(button)] = enable;
}

void disable(MenuButtonStates& states, std::initializer_list<MenuButton> buttons)
{
    setAll(states, buttons, false);
}

} // namespace

MenuButtonStates ComputeMenuButtonStates(const MenuStateInputs& in)
{
    using enum MenuButton;
    MenuButtonStates states;
    states.enabled.set();
    if (!in.hasMainFrame) {
        // Minimize and Close stay enabled here, as minimising works without a main frame.
        disable(states,
            {Previous, Next, ZoomOut, ZoomIn, AddPage, SinglePage, NormalMode, DesktopMode, Restore,
                FullScreen, SplitWindow});
        return states;
    }
    if (!in.hasViewWithPage) {
        disable(states, {Previous, Next});
        return states;
    }
    states.zoomPercent = in.zoomPercent;
    states.desktopModeShown = !in.desktopMode;
    if (in.desktopMode)
        disable(states, {Close, Minimize, SplitWindow, Restore, SinglePage, ZoomIn, ZoomOut});
    states.fullScreenShown = in.windowed;
    if (in.voteRunning)
        disable(states, {Previous, Next, SinglePage, SplitWindow, Restore});
    // Without a document the busy, ping and sharing rules below are not applied.
    if (!in.hasDocument) {
        disable(states, {Previous, Next});
        return states;
    }
    if (in.busyDialog) {
        disable(states,
            {ZoomOut, ZoomIn, AddPage, Previous, Next, SinglePage, NormalMode, DesktopMode, Minimize, Restore,
                FullScreen, SplitWindow, Close});
    } else if (!in.frameEnabled) {
        // The same list as for a busy dialog except Minimize, which this rule leaves alone.
        disable(states,
            {ZoomOut, ZoomIn, AddPage, Previous, Next, SinglePage, NormalMode, DesktopMode, Restore,
                FullScreen, SplitWindow, Close});
    }
    if (in.viewPinging)
        disable(states, {Previous, Next});
    if (!in.hasPageBefore)
        disable(states, {Previous});
    if (!in.hasPageAfter)
        disable(states, {Next});
    if (in.sharing)
        disable(states, {DesktopMode});
    return states;
}
