#pragma once
// The view's six context menus (each the single pop-up of its menu resource) and the rules that
// choose one for a right click and enable its items. The rules read only the graphics and the
// page, so a test drives them without a window; the view does the hit tests and shows the menu.

#include "platform/base/WinTypes.h"
#include "whiteboard/shell/menu/MenuTree.h"

#include <vector>

class Canvas;
class Graphic;

namespace ViewCommand {
inline constexpr UINT Cut = 634, Copy = 636, Delete = 637, PastePage = 638, SelectAll = 639, ClearPage = 640,
                      InfiniteCloner = 649, Unlock = 653, LockAll = 655, LockAspect = 657, Group = 659,
                      Ungroup = 661, Mirror = 663, Flip = 665, Top = 666, Bottom = 667, Forward = 668,
                      Backward = 669, Paste = 670, SoundEdit = 2534, SoundRemove = 2535, Clone = 2607,
                      UnlockMoveLocked = 3128, Transparency20 = 4001, Transparency100 = 4005, LinkEdit = 4084,
                      LinkRemove = 4085, InfiniteCloneOff = 7385, InsertBackground = 8095,
                      ClearBackground = 8096, Ocr = 9013, SpotlightCircle = 5106, SpotlightSquare = 5107,
                      SpotlightTriangle = 5108, SpotlightShade20 = 4072, SpotlightShade100 = 4076,
                      SpotlightApplyToBrowser = 4077;
} // namespace ViewCommand

// A video item that plays a flash movie: its menus are the flash player's.
bool IsFlashVideoGraphic(const Graphic* g);

enum class ContextMenuKind {
    None, // no menu opens
    Object, // resource 40, "Popup_Select"
    Page, // 42, "Popup_Nothing"
    InfiniteCloner, // 7388
    MoveLocked, // 3126
    Spotlight, // 3122
    Visor, // 3127
};

// What the page menu reads of the program at the click.
struct PageMenuState {
    bool pasteBlocked = false; // a shared client page whose server allows no annotation
    bool voteMode = false;
    bool voteStartedWithBackground = false;
    bool pageHasBackground = false;
    bool desktopAnnotation = false;
};

class ViewContextMenus {
public:
    // The menus with their resource texts, translated.
    ViewContextMenus();

    MenuTree& Menu(ContextMenuKind kind);
    // The texts again from the string files (section "RightMenu..." by command id or position).
    void LoadTexts();

    // Step by step as the view opens a menu: every object-menu item enabled, then the rules
    // over the selection as it was at the click.
    void EnableObjectItems();
    void ApplySelectionRules(const std::vector<Graphic*>& selection);
    // The click lies on the selection: which menu, its items set.
    ContextMenuKind ApplyOnSelectionRules(const std::vector<Graphic*>& selection, Canvas& page);
    // A graphic hit after the selection was emptied; None for a pinned graphic.
    ContextMenuKind ApplyFreshHitRules(Graphic& hit, Canvas& page);
    void ApplyPageMenuRules(const PageMenuState& state);

    // Whether the item with the command id may be chosen in the menu.
    bool IsEnabled(ContextMenuKind kind, UINT id);

private:
    void Enable(UINT id, bool enabled);
    void Disable(std::initializer_list<UINT> ids);
    void DisableTransparency();
    void ApplyZOrderRule(Graphic& first, Canvas& page);
    void ApplyVotingRules(bool question, bool choice, Canvas& page);

    MenuTree object_, page_, infiniteCloner_, moveLocked_, spotlight_, visor_;
};

// Every item with a text gets zynGetString("ViewMenuString", text, text).
void TranslateMenuTexts(MenuTree& menu);
