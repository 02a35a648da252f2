#pragma once
// The item rules of the panel's drop-down menus: what each menu grays, enables, checks and
// how some items read, from a plain record of the state the rule reads. Each rule starts from
// a sub-menu whose items are all enabled and unchecked.

#include "canvas/graphics/GraphicType.h"
#include "whiteboard/shell/menu/MenuTree.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct FileMenuState {
    bool hasMainFrame = false;
    bool desktopMode = false;
    bool frameDisabled = false;
    bool ocrBusy = false;
    // The close probe's answer: the main frame would accept a close now.
    bool frameAcceptsClose = true;
    bool hasPageView = false;
    // Most recent first; empty entries are unused.
    std::array<QString, 4> recentFiles;
};
void ApplyFileMenuRules(MenuTree& menu, const FileMenuState& state);

struct ViewMenuState {
    bool hasPageView = false;
    int pageCount = 0;
    int pageIndex = 0;
    bool pingFlag = false;
    bool hasMainFrame = false;
    bool singlePageLayout = false;
    bool windowed = true;
    bool desktopMode = false;
    bool voteRunning = false;
};
void ApplyViewMenuRules(MenuTree& menu, const ViewMenuState& state);

struct ToolsMenuState {
    bool frameAcceptsClose = true;
    bool receiverOpen = false;
    bool askCradleFlag = false;
    bool voteRunning = false;
};
void ApplyToolsMenuRules(MenuTree& menu, const ToolsMenuState& state);

struct VoteMenuState {
    bool votePanelExists = false;
    bool votePanelVisible = false;
    bool votePanelDisabled = false;
    bool voteRunning = false;
    bool receiverOpen = false;
    bool askCradleFlag = false;
    bool multiInputSelectorVisible = false;
    bool studentPenPanelVisible = false;
    bool hasPageView = false;
    bool pageHasVotingQuestion = false;
    bool frameAcceptsClose = true;
};
void ApplyVoteMenuRules(MenuTree& menu, const VoteMenuState& state);

// The four looks of the camera menu.
enum class CameraMenuLook { Live, Frozen, NoCameraImage, Unavailable };
struct CameraMenuState {
    bool remoteSource = false;
    // Local source.
    bool cameraAttached = false;
    // A document window is open (the board's frames; none while the program starts or ends).
    bool documentWindow = false;
    bool localFrozen = false;
    uint32_t modelFeatures = 0;
    // Remote source.
    bool sharingClientRunning = false;
    bool remotePictureReceived = false;
    bool remoteFrozen = false;
    uint8_t remoteFeatures = 0;
    // Either source.
    bool pageHasCameraImage = false;
};
struct CameraMenuChoice {
    CameraMenuLook look = CameraMenuLook::Unavailable;
    bool autoFocus = false;
};
CameraMenuChoice ChooseCameraMenuLook(const CameraMenuState& state);
void ApplyCameraMenuRules(MenuTree& menu, CameraMenuChoice choice);

struct SettingMenuState {
    bool autoSelect = false;
    uint32_t languageId = 0;
    bool voteRunning = false;
};
void ApplySettingMenuRules(MenuTree& menu, const SettingMenuState& state);
// The Language item of a language id; 0 for a language the menu does not list.
UINT LanguageMenuItem(uint32_t languageId);

// What the Edit and Insert rules read of one graphic.
struct GraphicFacts {
    int type = GRAPHIC_PLAIN; // a GraphicType
    int videoFileType = 0; // 3 flash movie
    bool infiniteClone = false;
    std::array<int, 7> lockItem{};

    bool Locked() const { return lockItem[1] != 0; }
    bool LockedAgainstMoving() const { return lockItem[4] != 0; }
    bool SeventhLock() const { return lockItem[6] != 0; }
    bool IsFlashMovie() const { return type == GRAPHIC_VIDEO && videoFileType == 3; }
};

struct UndoFacts {
    bool empty = true;
    QString tip;
};

struct EditMenuState {
    bool hasPageView = false;
    int pageCount = 0;
    bool pingFlag = false;
    int networkRole = 0; // 0 none, 1 server, 2 client
    bool networkClientRunning = false;
    UndoFacts undo;
    UndoFacts redo;
    bool desktopMode = false;
    std::vector<GraphicFacts> selection;
    int selectToolSecondCount = 0;
    // Where the first selected graphic lies among the root graphic's children.
    bool firstSelectedAtFront = false;
    bool firstSelectedAtBack = false;
    int votingQuestionType = 0;
    int votingChoicesOnPage = 0;
    bool copiedGraphics = false;
    bool clipboardHasText = false;
    bool hasActiveDocument = true;
    bool frameDisabled = false;
    bool voteRunning = false;
    bool dnsSd = false;
};
// Show: the menu is shown; NoMenu: the drop-down ends without one (a main frame without an
// active document). Undo and redo steps are never discarded here, also where the step would
// only confuse in desktop mode: the item is grayed instead.
enum class EditMenuOutcome { Show, NoMenu };
EditMenuOutcome ApplyEditMenuRules(MenuTree& menu, const EditMenuState& state);

struct InsertMenuState {
    bool hasPageView = false;
    int networkRole = 0;
    bool networkCommandInProgress = false;
    bool hasMainFrame = false;
    bool pageHasCameraImage = false;
    bool desktopMode = false;
    std::vector<GraphicFacts> selection;
    bool dnsSd = false;
    bool frameDisabled = false;
};
void ApplyInsertMenuRules(MenuTree& menu, const InsertMenuState& state);
