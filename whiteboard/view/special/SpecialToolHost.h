#pragma once
// What the special tools panel needs of the running whiteboard.

#include <filesystem>
#include <optional>

class Canvas;
class CriticalSection;
class CWnd;
struct UndoContext;

class SpecialToolHost {
public:
    // The page the main frame's current pane view shows, with its document's undo recording and
    // whether it mirrors another computer's shared page.
    struct CurrentPage {
        Canvas* page = nullptr;
        UndoContext* undo = nullptr;
        bool sharedClient = false;
    };

    virtual ~SpecialToolHost() = default;

    virtual std::filesystem::path InstallFolder() const = 0;
    // Empty without a main frame, a current pane view or a page in it.
    virtual std::optional<CurrentPage> CurrentViewPage() = 0;
    // The warning that an object on a shared page stays on this computer; true for Yes.
    virtual bool ConfirmLocalOnlyObject(CWnd& owner) = 0;
    virtual CriticalSection& GraphicListLock() = 0;
    // The clock and counter panel, reset and shown.
    virtual void ShowCounterPanel() = 0;
};
