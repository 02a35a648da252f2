/*
 * Holds the fixed table of the panel's controls and hands it out as a read-only span. The rows run
 * from left to right: ten menu buttons with captions, then the zoom controls, the page buttons and
 * the window and mode buttons. The table has static storage, so the span stays valid for the whole
 * run.
 */
#include "whiteboard/shell/menu/MenuPanelLayout.h"

#include "whiteboard/shell/menu/MenuCommandIds.h"

namespace {

using namespace MenuId;

// Values follow the field order of MenuPanelControl. Picture names and keys are lookup strings, so
// their spelling stays even where it differs from the id, as with AddPageButton and
// "AddpageButton". From x 736 on the places are 29 pixels apart; a new button there shifts all
// that follow. The zoom edit starts at 663 and is 52 wide, so it ends at 715, 4 pixels before the
// zoom-in button.
constexpr MenuPanelControl kLayout[] = {
    {FileButton, u"FileButton", 16, 0, u"File", u"File", u"FileHint", u"File"},
    {EditButton, u"EditButton", 71, 0, u"Edit", u"Edit", u"EditHint", u"Edit"},
    {ViewButton, u"ViewButton", 140, 0, u"View", u"View", u"ViewHint", u"View"},
    {InsertButton, u"InsertButton", 195, 0, u"Insert", u"Insert", u"InsertHint", u"Insert"},
    {ToolsButton, u"ToolsButton", 263, 0, u"Tools", u"Tools", u"ToolsHint", u"Tools"},
    {VoteButton, u"VoteButton", 327, 0, u"QuorVote", u"GRS", u"QuorVoteHint", u"GRS"},
    {CameraButton, u"TarvexButton", 377, 0, u"Camviewer", u"Camviewer", u"CamviewerHint", u"Camviewer"},
    {WindowButton, u"WindowButton", 457, 0, u"Window", u"Window", u"WindowHint", u"Window"},
    {SettingButton, u"SettingButton", 522, 0, u"Setting", u"Setting", u"SettingHint", u"Setting"},
    {HelpButton, u"HelpButton", 587, 0, u"Help", u"Help", u"HelpHint", u"Help"},
    {ZoomOutButton, u"ZoomOutButton", 645, 8, nullptr, nullptr, u"ZoomOut", u"Zoom Out"},
    {ZoomEdit, nullptr, 663, 8, nullptr, nullptr, u"ZoomLevel", u"Zoom Level"},
    {ZoomInButton, u"ZoomInButton", 719, 8, nullptr, nullptr, u"ZoomIn", u"Zoom In"},
    {AddPageButton, u"AddpageButton", 736, 0, nullptr, nullptr, u"AddPage", u"Add Page"},
    {PreviousPageButton, u"PreviousButton", 765, 0, nullptr, nullptr, u"PreviousPage", u"Previous Page"},
    {NextPageButton, u"NextButton", 794, 0, nullptr, nullptr, u"NextPage", u"Next Page"},
    {RestoreButton, u"RestoreButton", 823, 0, nullptr, nullptr, u"Restore", u"Restore"},
    {FullScreenButton, u"NCaptionButton", 823, 0, nullptr, nullptr, u"FullScreen", u"Full Screen"},
    {SinglePageButton, u"SinglePageButton", 852, 0, nullptr, nullptr, u"SinglePage", u"Single Page"},
    {SplitWindowButton, u"DisplayButton", 881, 0, nullptr, nullptr, u"SplitWindow", u"Split Window"},
    {NormalModeButton, u"NoteBookMode", 910, 0, nullptr, nullptr, u"NormalMode", u"Normal Mode"},
    {DesktopModeButton, u"TransparentMode", 910, 0, nullptr, nullptr, u"VirtualTransparencyMode",
        u"Virtual Transparency Mode"},
    {MinimizeButton, u"MinimizeButton", 939, 0, nullptr, nullptr, u"MinimizeQuor+", u"Minimize"},
    {CloseButton, u"CloseButton", 968, 0, nullptr, nullptr, u"CloseQuor+", u"Close"},
};

} // namespace

std::span<const MenuPanelControl> MenuPanelLayout()
{
    return kLayout;
}
