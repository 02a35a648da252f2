// The item rules of the drop-down menus, each a table of states and the items they gray or check.
#include "whiteboard/shell/menu/MenuItemRules.h"

#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/PanelMenu.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace MenuId;
using IdSet = std::set<UINT>;

// Loads the whole panel menu again on each call and moves one pop-up out of it, so a case can't
// see the grays, checks or texts an earlier case wrote. The result of GetSubMenu is dereferenced
// unchecked, so position has to name an entry that is a pop-up.
MenuTree subMenu(PanelSubMenu position)
{
    MenuTree panel = LoadPanelMenu();
    return std::move(*panel.GetSubMenu(position));
}

// Collects what ForEachItem visits, leaving out separators and pop-up entries. A grayed pop-up
// therefore never shows in the result, and a test that cares about one has to look at the entry
// itself, as the recent files test does.
IdSet grayedItems(const MenuTree& menu)
{
    IdSet grayed;
    menu.ForEachItem([&](const MenuItem& item) {
        if (!item.popup && !item.IsSeparator() && item.IsGrayed())
            grayed.insert(item.id);
    });
    return grayed;
}

// Returns the complete set of checked ids, so comparing it with a one-element set also proves that
// no other item carries a check.
IdSet checkedItems(const MenuTree& menu)
{
    IdSet checked;
    menu.ForEachItem([&](const MenuItem& item) {
        if (item.IsChecked())
            checked.insert(item.id);
    });
    return checked;
}

// The id has to exist in the menu, because the found item is dereferenced without a null check. A
// table row may only name items of the pop-up its test loads.
bool grayed(const MenuTree& menu, UINT id)
{
    return menu.FindItem(id)->IsGrayed();
}

// Expects every id of want grayed and every id of keep enabled.
void expectGrayed(const MenuTree& menu, const IdSet& want, const IdSet& keep, const char* name)
{
    for (UINT id : want)
        EXPECT_TRUE(grayed(menu, id)) << name << ": " << id << " should be grayed";
    for (UINT id : keep)
        EXPECT_FALSE(grayed(menu, id)) << name << ": " << id << " should be enabled";
}

// Rows gray these five together, for a video, a camera image, a locked graphic and a missing page
// alike.
const IdSet kTransparencies{6630, 6631, 6632, 6633, 6634};
// Kept apart from the neighbouring ids 763 to 769 because the two locks differ here: lock aspect
// leaves these five enabled, while lock all grays them and the other four.
const IdSet kRotations{753, 755, 757, 759, 761};

// Takes a by value, so the shared constants stay unchanged and calls can be nested to join three
// sets, as the lock all row does.
IdSet with(IdSet a, const IdSet& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Sets the type alone and leaves every other fact at its default, which the rows use as an
// unlocked graphic without infinite clone.
GraphicFacts graphic(int type)
{
    return GraphicFacts{type};
}

GraphicFacts lockedAspect(int type)
{
    GraphicFacts g{type};
    // Flags 1, 5 and 6 are set here. lockedAll sets 2, 3 and 4 as well, and those three flags are
    // the whole difference between the two helpers.
    g.lockItem = {0, 1, 0, 0, 0, 1, 1};
    return g;
}

GraphicFacts lockedAll(int type)
{
    GraphicFacts g{type};
    g.lockItem = {0, 1, 1, 1, 1, 1, 1};
    return g;
}

// The common starting point of the edit menu tests: the second of the two undo facts is the step's
// name, and the first is true when there is no step, so Undo is available here and Redo is not.
// Three pages keep DeletePage enabled, which a page count of 1 would gray. Clipboard, voting and
// network facts stay at their defaults for the rows to change.
EditMenuState pageWith(std::vector<GraphicFacts> selection)
{
    EditMenuState state;
    state.hasPageView = true;
    state.pageCount = 3;
    state.dnsSd = true;
    state.undo = {false, "Delete Page"};
    state.redo = {true, ""};
    state.selection = std::move(selection);
    return state;
}

TEST(EditMenuRules, SelectionLocksAndKindsGrayTheirItems)
{
    // The two sets needn't cover the menu. An item in neither is not checked by that row, so a new
    // rule can change such an item without failing the test.
    struct Case {
        const char* name;
        EditMenuState state;
        IdSet grayed;
        IdSet enabled;
    };
    // Six and five stand on either side of the limit for a type-1 question: with six choices on
    // the page Clone and InfiniteCloneOn are grayed, with five they stay enabled. Delete and Cut
    // stay enabled in both, unlike in the type-0 row, which leaves the question type unset.
    EditMenuState twoChoicesSix = pageWith({graphic(26)});
    twoChoicesSix.votingQuestionType = 1;
    twoChoicesSix.votingChoicesOnPage = 6;
    EditMenuState choicesFive = twoChoicesSix;
    choicesFive.votingChoicesOnPage = 5;
    EditMenuState front = pageWith({graphic(4)});
    // Set by hand because the selection alone doesn't tell the rule where the graphic lies in the
    // stacking order.
    front.firstSelectedAtFront = true;
    const Case cases[] = {
        {"one unlocked graphic", pageWith({graphic(4)}), {Unlock, Group, Ungroup},
            {InfiniteCloneOn, InfiniteCloneOff, Clone, Cut, Copy, Delete}},
        {"camera image in a pair", pageWith({graphic(4), graphic(15)}),
            with({Group, Clone, Cut, Copy, Paste, InfiniteCloneOn, InfiniteCloneOff}, kTransparencies),
            {Delete}},
        {"one video", pageWith({graphic(24)}), kTransparencies, {Group}},
        {"lock aspect", pageWith({lockedAspect(4)}),
            with({Cut, Delete, InfiniteCloneOn, InfiniteCloneOff, Flip, Mirror}, kTransparencies),
            with({Copy, Unlock}, kRotations)},
        {"lock all", pageWith({lockedAll(4)}),
            with(with({Cut, Delete, Copy, Clone, Paste, Flip, Mirror, 763, 765, 767, 769}, kRotations),
                kTransparencies),
            {Unlock}},
        {"six choices of a type-1 question", twoChoicesSix, {Clone, InfiniteCloneOn, Group}, {Delete, Cut}},
        {"five choices", choicesFive, {Group}, {Clone, InfiniteCloneOn, Delete, Cut}},
        {"type-0 question", pageWith({graphic(26)}), {Delete, Cut, Clone, InfiniteCloneOn, Group}, {Copy}},
        {"one text", pageWith({graphic(3)}), {}, {EditText}},
        {"two groups", pageWith({graphic(18), graphic(18)}), {InfiniteCloneOn, EditText}, {Group, Ungroup}},
        {"at the front", front, {BringForward, BringToFront}, {SendToBack, SendBackward}},
    };
    for (const Case& c : cases) {
        MenuTree menu = subMenu(kEditMenu);
        // ASSERT rather than EXPECT: without the Show outcome the item states mean nothing, so the
        // test ends at that row.
        ASSERT_EQ(ApplyEditMenuRules(menu, c.state), EditMenuOutcome::Show) << c.name;
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
}

// Holds the selection fixed at two plain graphics and varies the surroundings instead, one fact or
// a small group of facts per row.
TEST(EditMenuRules, PageHistorySharingAndModes)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a row that
        // needed a local variable would have to change this type.
        void (*change)(EditMenuState&);
        IdSet grayed;
        IdSet enabled;
    };
    const Case cases[] = {
        {"plain page", [](EditMenuState&) {}, {Redo}, {Undo, DeletePage, SharePage, Paste}},
        {"one page", [](EditMenuState& s) { s.pageCount = 1; }, {DeletePage}, {}},
        {"ping", [](EditMenuState& s) { s.pingFlag = true; }, {DeletePage}, {}},
        {"running client", [](EditMenuState& s) { s.networkRole = 2, s.networkClientRunning = true; },
            {Undo, SharePage}, {}},
        {"no DNS-SD", [](EditMenuState& s) { s.dnsSd = false; }, {SharePage}, {}},
        {"desktop mode", [](EditMenuState& s) { s.desktopMode = true; }, {SharePage}, {Undo}},
        {"vote", [](EditMenuState& s) { s.voteRunning = true; }, {ClearPage, DeletePage}, {}},
        {"frame disabled", [](EditMenuState& s) { s.frameDisabled = true; }, {Undo, Redo}, {}},
        {"empty selection, nothing to paste", [](EditMenuState& s) { s.selection.clear(); },
            with({Clone, Cut, Copy, Paste, Delete, Group, Ungroup, EditText}, kRotations), {SelectAll}},
        {"empty selection, text on the clipboard",
            [](EditMenuState& s) {
                // With the selection empty, Paste depends on the clipboard alone: the row above
                // has no text there and expects it grayed, this one has text and expects it
                // enabled. Cut stays grayed, since it needs a selection.
                s.selection.clear();
                s.clipboardHasText = true;
            },
            {Cut}, {Paste}},
        {"no page",
            [](EditMenuState& s) {
                // Starts over from a default state, which drops the page, the selection and the
                // undo step together. DNS-SD is then switched on so that a grayed SharePage can't
                // be put down to its absence.
                s = EditMenuState{};
                s.dnsSd = true;
            },
            with({Undo, Redo, Paste, SelectAll, ClearPage, DeletePage, SharePage}, kTransparencies), {}},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so a change made by one row doesn't reach the next.
        EditMenuState state = pageWith({graphic(4), graphic(4)});
        c.change(state);
        MenuTree menu = subMenu(kEditMenu);
        ApplyEditMenuRules(menu, state);
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
}

TEST(EditMenuRules, UndoItemShowsTheStepAndNeverDropsOne)
{
    MenuTree menu = subMenu(kEditMenu);
    EditMenuState state = pageWith({});
    ApplyEditMenuRules(menu, state);
    // The item's text is the word Undo, a space and the step's name.
    EXPECT_EQ(menu.FindItem(Undo)->text, "Undo Delete Page");

    // A background step in desktop mode grays the item; the state the rule read is all it
    // has, so no step can be lost by opening the menu.
    for (const char* tip : {"Insert Background Image", "Clear Background Image"}) {
        // Desktop mode and the normal board each get a tree of their own, so the bare "Undo"
        // expected here is what the rule leaves in a newly loaded menu and not a leftover of the
        // other pass.
        MenuTree desktop = subMenu(kEditMenu);
        state.undo = {false, tip};
        state.desktopMode = true;
        ApplyEditMenuRules(desktop, state);
        EXPECT_TRUE(grayed(desktop, Undo)) << tip;
        EXPECT_EQ(desktop.FindItem(Undo)->text, "Undo") << tip;
        MenuTree board = subMenu(kEditMenu);
        // Only the mode changes between the two passes; the undo facts are the same, so the step
        // has to come back by name, for example as "Undo Insert Background Image".
        state.desktopMode = false;
        ApplyEditMenuRules(board, state);
        EXPECT_FALSE(grayed(board, Undo)) << tip;
        EXPECT_EQ(board.FindItem(Undo)->text, QStringLiteral("Undo ") + tip);
    }
}

TEST(EditMenuRules, InfiniteCloneIsCheckedOnlyWhenEverySelectedGraphicHasIt)
{
    GraphicFacts clone{4};
    clone.infiniteClone = true;
    // One graphic with the property gives On, a mix of one with and one without gives Off, and an
    // empty selection gives Off too, although "every selected graphic" would hold for it in the
    // strict sense.
    const std::pair<std::vector<GraphicFacts>, UINT> cases[]
        = {{{clone}, InfiniteCloneOn}, {{clone, graphic(4)}, InfiniteCloneOff}, {{}, InfiniteCloneOff}};
    for (const auto& [selection, item] : cases) {
        MenuTree menu = subMenu(kEditMenu);
        ApplyEditMenuRules(menu, pageWith(selection));
        // Compares the full set of checks, which proves that On and Off are never checked together
        // in these cases.
        EXPECT_EQ(checkedItems(menu), IdSet{item});
    }
    MenuTree menu = subMenu(kEditMenu);
    // A graphic in infinite clone can be neither locked, grouped, copied nor cut, even though none
    // of its lock flags is set.
    ApplyEditMenuRules(menu, pageWith({clone}));
    expectGrayed(menu, {Unlock, LockAll, LockAspect, Group, Ungroup, Clone, Cut, Copy}, {}, "infinite clone");
}

TEST(EditMenuRules, NoActiveDocumentShowsNoMenu)
{
    MenuTree menu = subMenu(kEditMenu);
    EditMenuState state = pageWith({});
    // pageWith leaves this fact at its default, with which the selection test gets Show, so the
    // missing document is the one reason for the other outcome.
    state.hasActiveDocument = false;
    EXPECT_EQ(ApplyEditMenuRules(menu, state), EditMenuOutcome::NoMenu);
}

// Every row starts from a page in a main frame with DNS-SD present, where nothing in the tested
// sets is grayed. What a row expects grayed therefore comes from its own change.
TEST(InsertMenuRules, SharingCameraSelectionAndModes)
{
    // These seven go gray and come back as a group: for an idle client, for a disabled frame and
    // when there is no page.
    const IdSet media{PictureFile, CameraPicture, VideoFile, FlashFiles, Link, Sound, BackgroundImage};
    struct Case {
        const char* name;
        void (*change)(InsertMenuState&);
        IdSet grayed;
        IdSet enabled;
    };
    const Case cases[] = {
        {"plain page", [](InsertMenuState&) {}, {}, with(media, {BlankPage, InsertText, SharedPage})},
        {"idle client", [](InsertMenuState& s) { s.networkRole = 2; }, media,
            {BlankPage, InsertText, SharedPage}},
        {"client passing a camera command",
            [](InsertMenuState& s) {
                // Role 2 alone grays the media items, as the row above shows. A command in
                // progress lifts that again, so both facts are needed to reach this branch.
                s.networkRole = 2;
                s.networkCommandInProgress = true;
            },
            {}, media},
        {"camera on the page", [](InsertMenuState& s) { s.pageHasCameraImage = true; }, {CameraPicture},
            {PictureFile}},
        {"desktop mode", [](InsertMenuState& s) { s.desktopMode = true; }, {BackgroundImage, SharedPage},
            {BlankPage}},
        {"no DNS-SD", [](InsertMenuState& s) { s.dnsSd = false; }, {SharedPage}, {BlankPage}},
        {"locked selection", [](InsertMenuState& s) { s.selection = {lockedAll(4)}; }, {Link, Sound},
            {PictureFile}},
        {"flash movies",
            [](InsertMenuState& s) {
                // Two type-24 graphics whose second fact is 3: Sound is refused for them while
                // Link remains possible, so the two items don't share one rule.
                GraphicFacts flash{24, 3};
                s.selection = {flash, flash};
            },
            {Sound}, {Link}},
        {"frame disabled", [](InsertMenuState& s) { s.frameDisabled = true; },
            with(media, {BlankPage, InsertText, SharedPage}), {}},
        {"no page", [](InsertMenuState& s) { s.hasPageView = false; }, with(media, {InsertText}),
            {BlankPage, SharedPage}},
        {"no main frame",
            [](InsertMenuState& s) {
                // Losing the page alone leaves BlankPage and SharedPage enabled; losing the main
                // frame as well is what grays them.
                s.hasPageView = false;
                s.hasMainFrame = false;
            },
            {BlankPage, SharedPage}, {}},
    };
    for (const Case& c : cases) {
        InsertMenuState state;
        state.hasPageView = true;
        state.hasMainFrame = true;
        state.dnsSd = true;
        c.change(state);
        MenuTree menu = subMenu(kInsertMenu);
        ApplyInsertMenuRules(menu, state);
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
}

TEST(FileMenuRules, RecentFilesFillThePopUpAfterEveryDropDown)
{
    MenuTree menu = subMenu(kFileMenu);
    FileMenuState state;
    state.hasMainFrame = true;
    state.hasPageView = true;
    // With no recent files the pop-up at position 2 has to be emptied and its entry in the file
    // menu grayed, so that it can't open on nothing.
    ApplyFileMenuRules(menu, state);
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemCount(), 0);
    EXPECT_TRUE(menu.ItemAt(2)->IsGrayed());

    // The list has four slots and unused ones are empty strings. They must be skipped: two names
    // here give two items, with ids counted up from RecentFileFirst.
    state.recentFiles = {"/a.kbx", "/b.kbx", "", ""};
    // Runs the rule three times on one tree, as repeated openings would. If it appended without
    // clearing first, the count would go 2, 4, 6; it has to stay at 2, and the entry grayed by the
    // first call above has to be enabled again.
    for (int dropDown = 0; dropDown < 3; ++dropDown) {
        menu.ResetStates();
        ApplyFileMenuRules(menu, state);
        const MenuTree& recent = *menu.GetSubMenu(2);
        // Stops here on a wrong count, because the lines below read the items at positions 0 and
        // 1.
        ASSERT_EQ(recent.GetMenuItemCount(), 2);
        EXPECT_EQ(recent.GetMenuItemID(0), RecentFileFirst);
        EXPECT_EQ(recent.GetMenuItemID(1), RecentFileFirst + 1);
        EXPECT_EQ(recent.ItemAt(1)->text, "/b.kbx");
        EXPECT_FALSE(menu.ItemAt(2)->IsGrayed());
    }
    // Goes from two names to three without ResetStates in between, so the refill can't depend on
    // that call. Desktop mode keeps the names listed but grays them.
    state.recentFiles = {"/c.kbx", "/a.kbx", "/b.kbx", ""};
    state.desktopMode = true;
    ApplyFileMenuRules(menu, state);
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemCount(), 3);
    EXPECT_TRUE(menu.GetSubMenu(2)->ItemAt(0)->IsGrayed());
}

TEST(FileMenuRules, ModesProbeAndPage)
{
    // Used both ways round: the plain row expects all of these enabled, and the row whose frame
    // refuses to close expects all of them grayed.
    const IdSet probeGrays{New, Open, Close, Save, SaveAs, Import, ExportWebPage, ExportImage, ExportPdf,
        Print, MailRecipient, MailRecipientPdf, Exit};
    struct Case {
        const char* name;
        FileMenuState state;
        IdSet grayed;
        IdSet enabled;
    };
    // The states are filled in member order: main frame, desktop mode, a flag no row sets, OCR
    // running, whether the frame accepts closing, page view, recent files. Adding or moving a
    // member changes what every row means, often without a compile error because neighbours are
    // all bool.
    const Case cases[] = {
        {"frame and page", {true, false, false, false, true, true, {}}, {}, probeGrays},
        {"desktop mode", {true, true, false, false, true, true, {}}, {New, Open, Close, Exit},
            {Import, Save}},
        {"OCR running", {true, false, false, true, true, true, {}}, {Close, Exit}, {New, Open}},
        {"frame refuses to close", {true, false, false, false, false, true, {}}, probeGrays, {}},
        {"no page", {true, false, false, false, true, false, {}},
            {Save, SaveAs, ExportImage, ExportPdf, ExportWebPage, Print, MailRecipient, MailRecipientPdf},
            {New, Open, Import}},
        {"no frame", {false, false, false, false, true, true, {}}, {Close, Import}, {New, Open}},
    };
    for (const Case& c : cases) {
        MenuTree menu = subMenu(kFileMenu);
        ApplyFileMenuRules(menu, c.state);
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
}

TEST(ViewMenuRules, PagesLayoutsModesAndVotes)
{
    // The zoom items follow the frame, the page and the mode together; desktop mode, no frame and
    // no page each gray all eleven.
    const IdSet zoom{6572, 6573, 6574, 6575, 6576, 6577, 6578, 6579, 6580, 6581, 6582};
    struct Case {
        const char* name;
        ViewMenuState state;
        IdSet grayed;
        IdSet enabled;
    };
    // hasPageView, pageCount, pageIndex, ping, mainFrame, singlePage, windowed, desktop, vote
    const Case cases[] = {
        {"middle page", {true, 3, 1, false, true, false, true, false, false}, {},
            with({NextPage, PreviousPage, SinglePage, SplitWindow, FullScreen}, zoom)},
        {"first of one", {true, 1, 0, false, true, true, true, false, false},
            {NextPage, PreviousPage, SinglePage}, {FullScreen}},
        {"ping", {true, 3, 1, true, true, false, true, false, false}, {NextPage, PreviousPage}, {}},
        {"desktop mode", {true, 3, 1, false, true, false, true, true, false},
            with({SplitWindow, FullScreen}, zoom), {ScreenVisor}},
        {"vote", {true, 3, 1, false, true, false, true, false, true},
            {NextPage, PreviousPage, SinglePage, SplitWindow}, {FullScreen}},
        {"no frame", {true, 3, 1, false, false, false, true, false, false},
            with({SinglePage, FullScreen}, zoom), {Spotlight}},
        {"no page", {false, 0, 0, false, true, false, true, false, false},
            with({NextPage, PreviousPage, ScreenVisor, Spotlight, SinglePage, SplitWindow, FullScreen}, zoom),
            {}},
    };
    for (const Case& c : cases) {
        MenuTree menu = subMenu(kViewMenu);
        ApplyViewMenuRules(menu, c.state);
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
    MenuTree menu = subMenu(kViewMenu);
    // The seventh value, windowed, is false here and true in all rows above. The item's text then
    // names the way back out of full screen.
    ApplyViewMenuRules(menu, {true, 3, 1, false, true, false, false, false, false});
    EXPECT_EQ(menu.FindItem(FullScreen)->text, "Exit Full Screen");
}

TEST(VoteAndToolsMenuRules, VoteReceiverAndProbe)
{
    struct Case {
        const char* name;
        VoteMenuState state;
        IdSet grayed;
        IdSet enabled;
    };
    // The state in which a vote could start: an open receiver, a page with a question and an
    // existing panel. Each row below departs from it by one or two facts.
    VoteMenuState base;
    base.receiverOpen = true;
    base.hasPageView = true;
    base.pageHasVotingQuestion = true;
    base.votePanelExists = true;
    // Copies base and changes the copy, so the order of the rows doesn't matter.
    auto changed = [&](auto change) {
        VoteMenuState s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"idle", base, {StopVote}, {EditVotePage, RemoveQuestions, VotePanel, StartVote}},
        {"running", changed([](VoteMenuState& s) { s.voteRunning = true; }),
            {EditVotePage, RemoveQuestions, VotePanel, StartVote}, {StopVote}},
        {"running, panel disabled", changed([](VoteMenuState& s) {
             // A running vote normally leaves StopVote as the one usable item of the five; a
             // disabled vote panel takes that away too.
             s.voteRunning = true;
             s.votePanelDisabled = true;
         }),
            {StopVote}, {}},
        {"no receiver", changed([](VoteMenuState& s) { s.receiverOpen = false; }), {VotePanel, StartVote},
            {EditVotePage}},
        {"no receiver, cradle flag", changed([](VoteMenuState& s) {
             // The flag stands in for the receiver: without it a closed receiver grays VotePanel
             // and StartVote, with it both stay enabled.
             s.receiverOpen = false;
             s.askCradleFlag = true;
         }),
            {}, {VotePanel, StartVote}},
        {"no questions", changed([](VoteMenuState& s) { s.pageHasVotingQuestion = false; }),
            {RemoveQuestions}, {StartVote}},
        {"student pen panel", changed([](VoteMenuState& s) { s.studentPenPanelVisible = true; }), {StartVote},
            {VotePanel}},
        {"probe refused", changed([](VoteMenuState& s) { s.frameAcceptsClose = false; }),
            {EditVotePage, RemoveQuestions, VotePanel, StartVote, StopVote}, {}},
    };
    for (const Case& c : cases) {
        MenuTree menu = subMenu(kVoteMenu);
        ApplyVoteMenuRules(menu, c.state);
        expectGrayed(menu, c.grayed, c.enabled, c.name);
    }
    // The bool tells whether MultipleInputs is expected grayed. It stays enabled when the first
    // flag is set together with the second or the third, and the fourth flag grays it even then,
    // as the fourth pair shows.
    const std::pair<ToolsMenuState, bool> tools[] = {{{true, true, false, false}, false},
        {{true, false, false, false}, true}, {{true, false, true, false}, false},
        {{true, true, false, true}, true}, {{false, true, false, false}, true}};
    for (const auto& [state, grayedItem] : tools) {
        MenuTree menu = subMenu(kToolsMenu);
        ApplyToolsMenuRules(menu, state);
        EXPECT_EQ(grayedItems(menu), grayedItem ? IdSet{MultipleInputs} : IdSet{});
    }
}

// Tests the two steps apart: first the choice of look from the state, without any menu, then the
// items each look grays. A new look needs a row in both tables.
TEST(CameraMenuRules, SourceChoosesTheLookAndTheLookTheItems)
{
    using L = CameraMenuLook;
    struct Case {
        const char* name;
        CameraMenuState state;
        L look;
        bool autoFocus;
    };
    CameraMenuState local;
    local.cameraAttached = true;
    local.documentWindow = true;
    local.pageHasCameraImage = true;
    // Auto focus hangs on the 0x4 bit for a local camera: 0x4 turns it on, while 0x3, with both
    // lower bits set, doesn't.
    local.modelFeatures = 0x4;
    // The remote source is judged by its own facts. No local camera is set as attached here, and
    // the row still expects a live look with auto focus.
    CameraMenuState remote;
    remote.remoteSource = true;
    remote.sharingClientRunning = true;
    remote.remotePictureReceived = true;
    remote.pageHasCameraImage = true;
    remote.remoteFeatures = 2;
    auto changed = [](CameraMenuState s, auto change) {
        change(s);
        return s;
    };
    const Case cases[] = {
        {"local live", local, L::Live, true},
        {"local without auto focus", changed(local, [](auto& s) { s.modelFeatures = 0x3; }), L::Live, false},
        {"no camera", changed(local, [](auto& s) { s.cameraAttached = false; }), L::Unavailable, false},
        {"no document window", changed(local, [](auto& s) { s.documentWindow = false; }), L::Unavailable,
            false},
        {"no camera picture", changed(local, [](auto& s) { s.pageHasCameraImage = false; }), L::NoCameraImage,
            false},
        {"local frozen", changed(local, [](auto& s) { s.localFrozen = true; }), L::Frozen, false},
        {"remote live", remote, L::Live, true},
        {"remote frozen", changed(remote, [](auto& s) { s.remoteFrozen = true; }), L::Frozen, false},
        {"remote not received", changed(remote, [](auto& s) { s.remotePictureReceived = false; }),
            L::NoCameraImage, false},
        {"no client", changed(remote, [](auto& s) { s.sharingClientRunning = false; }), L::Unavailable,
            false},
    };
    for (const Case& c : cases) {
        const CameraMenuChoice choice = ChooseCameraMenuLook(c.state);
        EXPECT_EQ(choice.look, c.look) << c.name;
        EXPECT_EQ(choice.autoFocus, c.autoFocus) << c.name;
    }
    // Compares whole sets, so a look that grays one item too many fails as well. The looks build
    // up: Frozen grays five items but leaves Freeze, NoCameraImage adds Freeze and
    // ImageAdjustment, and Unavailable adds capture and record.
    const std::pair<CameraMenuChoice, IdSet> looks[] = {
        {{L::Live, true}, {}},
        {{L::Live, false}, {AutoFocus}},
        {{L::Frozen}, {CameraZoomIn, CameraZoomOut, CameraZoomReset, AutoFocus, Rotate}},
        {{L::NoCameraImage},
            {CameraZoomIn, CameraZoomOut, CameraZoomReset, AutoFocus, Freeze, Rotate, ImageAdjustment}},
        {{L::Unavailable},
            {CameraZoomIn, CameraZoomOut, CameraZoomReset, AutoFocus, Freeze, Rotate, ImageAdjustment,
                CameraCapture, CameraRecord}},
    };
    for (const auto& [choice, want] : looks) {
        MenuTree menu = subMenu(kCameraMenu);
        ApplyCameraMenuRules(menu, choice);
        EXPECT_EQ(grayedItems(menu), want);
    }
}

TEST(SettingMenuRules, OneLanguageCheckedForEachListedId)
{
    // Several ids share the primary language in their low ten bits, such as 0x0409, 0x0809 and
    // 0x0C09. The lookup therefore has to use the whole id, or those would end up on one item.
    const uint32_t listed[] = {0x0401, 0x0404, 0x0405, 0x0409, 0x0809, 0x0C09, 0x040B, 0x040C, 0x0407, 0x0413,
        0x0410, 0x0411, 0x0415, 0x0816, 0x0419, 0x0C0A, 0x080A, 0x041E, 0x041F};
    std::set<UINT> items;
    for (uint32_t id : listed) {
        MenuTree menu = subMenu(kSettingMenu);
        ApplySettingMenuRules(menu, {true, id, false});
        const IdSet checked = checkedItems(menu);
        // One check is AutoSelectOn and the other the language, so a size of 2 means exactly one
        // language is checked.
        ASSERT_EQ(checked.size(), 2u) << std::hex << id;
        EXPECT_TRUE(checked.count(AutoSelectOn));
        items.insert(LanguageMenuItem(id));
    }
    // A set drops duplicates: if two ids mapped to the same menu item it would hold fewer than the
    // 19 listed.
    EXPECT_EQ(items.size(), std::size(listed));
    MenuTree menu = subMenu(kSettingMenu);
    // 0x0804 is not in the list, so no language gets a check and AutoSelectOff stands alone. The
    // last value, true here and false above, is what grays the three management items.
    ApplySettingMenuRules(menu, {false, 0x0804, true});
    EXPECT_EQ(checkedItems(menu), IdSet{AutoSelectOff});
    EXPECT_EQ(grayedItems(menu), (IdSet{DeviceManagement, ClassManagement, DataBase}));
}

} // namespace
