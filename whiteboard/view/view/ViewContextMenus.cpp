/*
 * Builds the view's context menus, sets their texts in the user's language and grays the commands
 * that do not fit what was clicked. The menus are kept between openings, so grayed items stay gray
 * until enabled again. EnableObjectItems therefore has to run before the selection or hit rules,
 * which mostly gray items further. Those rules also choose which menu to show, and Menu then
 * returns the tree for that kind.
 */
#include "whiteboard/view/view/ViewContextMenus.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/media/VideoGraphic.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

#include <algorithm>

using namespace ViewCommand;

namespace {

template <class Test> bool Any(const std::vector<Graphic*>& selection, Test test)
{
    return std::any_of(selection.begin(), selection.end(), test);
}

// False for an empty selection, where all_of alone would be true and the video and document camera
// rules would apply to nothing.
template <class Test> bool Every(const std::vector<Graphic*>& selection, Test test)
{
    return !selection.empty() && std::all_of(selection.begin(), selection.end(), test);
}

bool IsOfType(const Graphic* g, int type)
{
    return g->type == type;
}

// Counts only the page's top-level graphics; a choice inside a group is not seen.
int ChoicesOnPage(Canvas& page)
{
    const auto& children = page.rootGraphic->subgraphics;
    return int(std::count_if(
        children.begin(), children.end(), [](const Graphic* g) { return g->type == GRAPHIC_VOTING_CHOICE; }));
}

// Texts set from the string files: by command id, or by position for the object menu's pop-ups.
struct TextEntry {
    const char16_t* key;
    const char16_t* defaultText;
    UINT id;
    // Used when it is 0 or more; -1 means the item is found by its id.
    int position;
};

constexpr TextEntry kPageTexts[] = {{u"staticPaste", u"Paste", PastePage, -1},
    {u"staticSelectAll", u"Select All", SelectAll, -1}, {u"staticClearPage", u"Clear Page", ClearPage, -1},
    {u"staticInsertBackground", u"Insert Background Image", InsertBackground, -1},
    {u"staticClearBackground", u"Clear Background Image", ClearBackground, -1}};

// Positions count top-level entries from 0, separators included: five commands and a separator put
// Lock at 6 and Group at 7. Adding or moving an item in the constructor's object menu means
// adjusting them, or the texts land on the wrong entries.
constexpr TextEntry kObjectTexts[] = {{u"staticClone", u"Clone", Clone, -1}, {u"staticCut", u"Cut", Cut, -1},
    {u"staticCopy", u"Copy", Copy, -1}, {u"staticPaste", u"Paste", Paste, -1},
    {u"staticDelete", u"Delete", Delete, -1}, {u"staticLock", u"Lock", 0, 6},
    {u"staticUnlock", u"Unlock", Unlock, -1}, {u"staticLockAll", u"Lock All", LockAll, -1},
    {u"staticLockAspect", u"Lock Aspect", LockAspect, -1}, {u"staticGroup", u"Group", 0, 7},
    {u"staticGroup", u"Group", Group, -1}, {u"staticUngroup", u"Ungroup", Ungroup, -1},
    {u"staticFlip", u"Flip", Flip, -1}, {u"staticMirror", u"Mirror", Mirror, -1},
    {u"staticOrder", u"Order", 0, 10}, {u"staticTop", u"Top", Top, -1},
    {u"staticBottom", u"Bottom", Bottom, -1}, {u"staticForward", u"Forward", Forward, -1},
    {u"staticBackward", u"Backward", Backward, -1},
    {u"staticInfiniteClone", u"Infinite Cloner", InfiniteCloner, -1},
    {u"staticTransparency", u"Transparency", 0, 14}, {u"staticLink", u"Link", 0, 16},
    {u"staticEdit", u"Edit", LinkEdit, -1}, {u"staticRemove", u"Remove", LinkRemove, -1},
    {u"staticSound", u"Sound", 0, 17}, {u"staticEdit", u"Edit", SoundEdit, -1},
    {u"staticRemove", u"Remove", SoundRemove, -1}};

template <class Entries> void SetTexts(MenuTree& menu, const char16_t* section, const Entries& entries)
{
    for (const TextEntry& e : entries) {
        const QString text = LocalText(section, e.key, e.defaultText);
        // A pop-up has no command id of its own, so it is reached by position; a position the menu
        // lacks is skipped.
        if (e.position < 0) {
            menu.SetItemText(e.id, text);
        } else if (MenuItem* item = menu.ItemAt(e.position)) {
            item->text = text;
        }
    }
}

constexpr TextEntry kInfiniteClonerTexts[]
    = {{u"staticInfiniteCloneOff", u"Infinite Clone Off", InfiniteCloneOff, -1}};
constexpr TextEntry kSpotlightTexts[] = {{u"staticCircle", u"Circle", 5106, -1},
    {u"staticSquare", u"Square", 5107, -1}, {u"staticTriangle", u"Triangle", 5108, -1}};
// Kept apart from the other spotlight texts because this one is read from the visor's section.
constexpr TextEntry kSpotlightApplyTexts[] = {{u"staticApply", u"Apply to page browser", 4077, -1}};
constexpr TextEntry kVisorTexts[] = {{u"staticApply", u"Apply to page browser", 5115, -1}};
constexpr TextEntry kMoveLockedTexts[] = {{u"staticUnlock", u"Unlock", UnlockMoveLocked, -1}};

// Without ids the five levels get consecutive ids from first. With ids, first is ignored and the
// list gives one id for each level in order, so it may hold at most five.
void AppendPercentages(MenuTree& menu, UINT first, std::initializer_list<UINT> ids = {})
{
    static const char* const kLevels[] = {"20%", "40%", "60%", "80%", "100%"};
    if (ids.size() == 0) {
        for (int i = 0; i < 5; ++i)
            menu.Append(first + UINT(i), QString::fromLatin1(kLevels[i]));
        return;
    }
    int i = 0;
    for (UINT id : ids)
        menu.Append(id, QString::fromLatin1(kLevels[i++]));
}

} // namespace

bool IsFlashVideoGraphic(const Graphic* g)
{
    return g->type == GRAPHIC_VIDEO
        && static_cast<const VideoGraphic*>(g)->GetVideoFileType() == VIDEO_FILE_SWF;
}

// The item's present text is both the lookup key and the fallback. It must therefore run while the
// items still have their built-in English texts, before LoadTexts replaces them.
void TranslateMenuTexts(MenuTree& menu)
{
    menu.ForEachItem([](MenuItem& item) {
        if (item.text.isEmpty())
            return;
        // A named copy, because the lookup is given pointers into it.
        const std::u16string key = item.text.toStdU16String();
        item.text = LocalText(u"ViewMenuString", key.c_str(), key.c_str());
    });
}

// Builds the trees first, then sets the texts in two passes. The general translation covers items
// such as OCR that have no entry in the text tables; LoadTexts then sets those that do.
ViewContextMenus::ViewContextMenus()
{
    object_.Append(Clone, "Clone").Append(Cut, "Cut").Append(Copy, "Copy").Append(Paste, "Paste");
    object_.Append(Delete, "Delete").AppendSeparator();
    // The appends chained to AppendPopup go into the new pop-up, so each later top-level item
    // starts again from object_.
    object_.AppendPopup("Lock")
        .Append(Unlock, "Unlock")
        .Append(LockAll, "Lock All")
        .Append(LockAspect, "Lock Aspect");
    object_.AppendPopup("Group").Append(Group, "Group").Append(Ungroup, "Ungroup");
    object_.Append(Flip, "Flip").Append(Mirror, "Mirror");
    object_.AppendPopup("Order")
        .Append(Top, "Top")
        .Append(Bottom, "Bottom")
        .Append(Forward, "Forward")
        .Append(Backward, "Backward");
    object_.AppendSeparator().Append(InfiniteCloner, "Infinite Cloner").AppendSeparator();
    AppendPercentages(object_.AppendPopup("Transparency"), Transparency20);
    object_.AppendSeparator();
    object_.AppendPopup("Link").Append(LinkEdit, "Edit").Append(LinkRemove, "Remove");
    object_.AppendPopup("Sound").Append(SoundEdit, "Edit").Append(SoundRemove, "Remove");
    object_.AppendSeparator().Append(Ocr, "OCR");

    page_.Append(PastePage, "Paste").Append(SelectAll, "Select All").Append(ClearPage, "Clear Page");
    page_.Append(InsertBackground, "Insert Background Image")
        .Append(ClearBackground, "Clear Background Image");
    infiniteCloner_.Append(InfiniteCloneOff, "Infinite Clone Off");
    moveLocked_.Append(UnlockMoveLocked, "Unlock");
    spotlight_.Append(5106, "Circle").Append(5107, "Square").Append(5108, "Triangle").AppendSeparator();
    AppendPercentages(spotlight_, 4072);
    spotlight_.AppendSeparator().Append(4077, "Apply to page browser");
    // The visor's ids are not consecutive: 80% has 4037 between 5118 and 5119, hence the explicit
    // list.
    AppendPercentages(visor_, 0, {5116, 5117, 5118, 4037, 5119});
    visor_.AppendSeparator().Append(5115, "Apply to page browser");

    for (MenuTree* menu : {&object_, &page_, &infiniteCloner_, &moveLocked_, &spotlight_, &visor_})
        TranslateMenuTexts(*menu);
    LoadTexts();
}

// Kinds without a case, None among them, get the object menu, so a caller must check for None
// before showing anything.
MenuTree& ViewContextMenus::Menu(ContextMenuKind kind)
{
    switch (kind) {
    case ContextMenuKind::Page:
        return page_;
    case ContextMenuKind::InfiniteCloner:
        return infiniteCloner_;
    case ContextMenuKind::MoveLocked:
        return moveLocked_;
    case ContextMenuKind::Spotlight:
        return spotlight_;
    case ContextMenuKind::Visor:
        return visor_;
    default:
        return object_;
    }
}

// The spotlight takes texts from two sections, so it is set twice.
void ViewContextMenus::LoadTexts()
{
    SetTexts(page_, u"RightMenuNothing", kPageTexts);
    SetTexts(object_, u"RightMenuSelect", kObjectTexts);
    SetTexts(infiniteCloner_, u"RightMenuInfiniteClone", kInfiniteClonerTexts);
    SetTexts(spotlight_, u"RightMenuSpotlight", kSpotlightTexts);
    SetTexts(spotlight_, u"RightMenuVisor", kSpotlightApplyTexts);
    SetTexts(visor_, u"RightMenuVisor", kVisorTexts);
    SetTexts(moveLocked_, u"RightMenuLockAll", kMoveLockedTexts);
}

// Works on the object menu only; the page menu's rules address page_ directly.
void ViewContextMenus::Enable(UINT id, bool enabled)
{
    object_.EnableMenuItem(id, enabled ? MF_ENABLED : MF_GRAYED);
}

void ViewContextMenus::Disable(std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        Enable(id, false);
}

void ViewContextMenus::DisableTransparency()
{
    // Relies on the transparency commands having consecutive ids, as AppendPercentages gives them.
    for (UINT id = Transparency20; id <= Transparency100; ++id)
        Enable(id, false);
}

void ViewContextMenus::EnableObjectItems()
{
    // Ungroup and the link items too: no later rule enables them again, so one locked graphic
    // would gray them for every later opening.
    for (UINT id : {Clone, Cut, Copy, Paste, Delete, InfiniteCloner, Flip, Mirror, SoundEdit, SoundRemove,
             Group, Unlock, Top, Forward, Bottom, Backward, Ungroup, LinkEdit, LinkRemove})
        Enable(id, true);
    for (UINT id = Transparency20; id <= Transparency100; ++id)
        Enable(id, true);
}

// Rules for the selection as a whole, whatever was clicked. An empty selection is allowed: the
// count is tested before front() is used, and the function leaves before the last two rules.
void ViewContextMenus::ApplySelectionRules(const std::vector<Graphic*>& selection)
{
    const size_t count = selection.size();
    if (count == 1 && !selection.front()->lockItem.locked)
        Enable(Unlock, false);
    // Grouping needs at least two graphics, the first of them not locked.
    if (count < 2 || selection.front()->lockItem.locked) {
        Enable(Group, false);
    } else {
        Enable(InfiniteCloner, false);
        // A document camera blocks grouping only in a pair; with three or more graphics Group
        // stays as it was.
        if (count == 2 && Any(selection, [](const Graphic* g) { return g->type == GRAPHIC_DOCCAM; }))
            Enable(Group, false);
    }
    // Set either way on each call, which is why EnableObjectItems does not list it.
    Enable(Ocr, count == 1 && selection.front()->type == GRAPHIC_DOCCAM);
    if (Every(selection, IsFlashVideoGraphic))
        Disable({SoundEdit, SoundRemove, InfiniteCloner});
    if (count == 0)
        return;
    if (!Any(selection, [](const Graphic* g) { return g->type == GRAPHIC_GROUP; }))
        Enable(Ungroup, false);
    // One locked graphic anywhere in the selection is enough to keep Unlock, although other rules
    // look at the first graphic alone.
    if (!Any(selection, [](const Graphic* g) { return g->lockItem.locked != 0; }))
        Enable(Unlock, false);
}

// The last child is the topmost and the first the bottommost. A page's only graphic is both, so
// all four order commands are grayed.
void ViewContextMenus::ApplyZOrderRule(Graphic& first, Canvas& page)
{
    const auto& children = page.rootGraphic->subgraphics;
    if (children.empty())
        return;
    if (children.back() == &first)
        Disable({Top, Forward});
    if (children.front() == &first)
        Disable({Bottom, Backward});
}

void ViewContextMenus::ApplyVotingRules(bool question, bool choice, Canvas& page)
{
    if (question)
        Disable({Clone, InfiniteCloner, Group});
    if (!choice)
        return;
    // A two-answer question keeps its two answers; a choice question has at most six.
    if (page.votingTable.hasAnswer == 0)
        Disable({Delete, Cut, Clone, InfiniteCloner, Group});
    else if (ChoicesOnPage(page) == 6)
        Disable({Clone, InfiniteCloner, Group});
}

// Rules for a click on the selection, which must not be empty. The order matters: an infinite
// clone as first graphic wins over a move lock on any graphic, and both return early because those
// menus need none of the object rules that follow.
ContextMenuKind ViewContextMenus::ApplyOnSelectionRules(const std::vector<Graphic*>& selection, Canvas& page)
{
    Graphic& first = *selection.front();
    ApplyZOrderRule(first, page);
    if (first.infiniteClone)
        return ContextMenuKind::InfiniteCloner;
    if (Any(selection, [](const Graphic* g) { return g->lockItem.moveLocked != 0; }))
        return ContextMenuKind::MoveLocked;
    if (Every(selection, [](const Graphic* g) { return g->type == GRAPHIC_DOCCAM; })) {
        Disable({Clone, Cut, Copy, Paste, InfiniteCloner});
        DisableTransparency();
    }
    ApplyVotingRules(Any(selection, [](const Graphic* g) { return IsOfType(g, GRAPHIC_VOTING_QUESTION); }),
        Any(selection, [](const Graphic* g) { return IsOfType(g, GRAPHIC_VOTING_CHOICE); }), page);
    // The first graphic's lock stands for the whole selection. Clone and Copy are not grayed here,
    // as they leave the locked graphic unchanged.
    if (first.lockItem.locked) {
        Disable({Cut, Delete, InfiniteCloner, Flip, Mirror, LinkEdit, LinkRemove, SoundEdit, SoundRemove});
        DisableTransparency();
    }
    if (Every(selection, [](const Graphic* g) { return g->type == GRAPHIC_VIDEO; })) {
        DisableTransparency();
        Enable(Group, false);
    }
    return ContextMenuKind::Object;
}

// Rules for a click on a graphic outside the selection. An unselectable one gets no menu and
// leaves all items as they were.
ContextMenuKind ViewContextMenus::ApplyFreshHitRules(Graphic& hit, Canvas& page)
{
    if (hit.lockItem.unselectable)
        return ContextMenuKind::None;
    ApplyVotingRules(hit.type == GRAPHIC_VOTING_QUESTION, hit.type == GRAPHIC_VOTING_CHOICE, page);
    Enable(Ocr, hit.type == GRAPHIC_DOCCAM);
    if (IsFlashVideoGraphic(&hit))
        Disable({SoundEdit, SoundRemove, InfiniteCloner});
    // Sets the item both ways, so an earlier graying by the selection rules does not carry over to
    // this graphic.
    Enable(Unlock, hit.lockItem.locked != 0);
    Enable(Ungroup, hit.type == GRAPHIC_GROUP);
    Enable(Group, hit.type == GRAPHIC_GROUP);
    if (hit.infiniteClone)
        return ContextMenuKind::InfiniteCloner;
    if (hit.lockItem.moveLocked)
        return ContextMenuKind::MoveLocked;
    // Comes after the two early returns, since the order commands exist only in the object menu.
    ApplyZOrderRule(hit, page);
    if (hit.type == GRAPHIC_DOCCAM) {
        Disable({Clone, Cut, Copy, Paste, InfiniteCloner});
        DisableTransparency();
    }
    if (hit.type == GRAPHIC_VIDEO)
        DisableTransparency();
    if (hit.lockItem.locked) {
        Disable({Cut, Delete, InfiniteCloner, Flip, Mirror, SoundEdit, SoundRemove, LinkEdit, LinkRemove});
        DisableTransparency();
    }
    return ContextMenuKind::Object;
}

// Sets the general state first and then lets vote mode override it, so the order of the calls
// decides the result.
void ViewContextMenus::ApplyPageMenuRules(const PageMenuState& state)
{
    page_.EnableMenuItem(InsertBackground, state.desktopAnnotation ? MF_GRAYED : MF_ENABLED);
    page_.EnableMenuItem(ClearBackground, state.desktopAnnotation ? MF_GRAYED : MF_ENABLED);
    page_.EnableMenuItem(PastePage, state.pasteBlocked ? MF_GRAYED : MF_ENABLED);
    if (!state.voteMode) {
        page_.EnableMenuItem(ClearPage, MF_ENABLED);
        return;
    }
    // During a vote the page cannot be cleared, and a background present from the start can be
    // neither replaced nor removed.
    page_.EnableMenuItem(ClearPage, MF_GRAYED);
    if (state.voteStartedWithBackground)
        page_.EnableMenuItem(InsertBackground, MF_GRAYED);
    // Only a background added since the vote began can be cleared: none at the start and one on
    // the page now.
    const bool clearable = !state.voteStartedWithBackground && state.pageHasBackground;
    page_.EnableMenuItem(ClearBackground, clearable ? MF_ENABLED : MF_GRAYED);
}

// An id the menu does not contain counts as disabled.
bool ViewContextMenus::IsEnabled(ContextMenuKind kind, UINT id)
{
    const MenuItem* item = Menu(kind).FindItem(id);
    return item && !item->IsGrayed();
}
