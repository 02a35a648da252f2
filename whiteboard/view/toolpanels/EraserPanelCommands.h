#pragma once
// The eraser panel's decisions, without its window: the eraser width it chooses, the four
// clearings of the current view's page (sent to the page server instead when the page
// mirrors one), and the four clearings a page server carries out for its clients.

#include "platform/base/WinTypes.h"

#include <array>

class Canvas;
class ToolPanelHost;

class EraserPanelCommands {
public:
    // The erase kinds of LxTelmir::EraseCmd.
    enum EraseKind : int {
        EraseBackground = 0,
        EraseLines = 1,
        EraseShapes = 2,
        EraseFreehands = 3,
        ErasePage = 4,
    };
    // By EraserWidthIndex: thin, medium, thick.
    static constexpr std::array<int, 3> kWidths{30, 60, 125};

    explicit EraserPanelCommands(ToolPanelHost& host)
        : m_host(host)
    {
    }

    // The width of the current view's document's eraser tool by index (0 to 2); the index
    // is kept even without a view, so that the panel shows what was chosen.
    void SetWidth(int index);
    int Width() const { return kWidths[EraserWidthIndex]; }
    // Which width button shows pressed.
    bool WidthPressed(int index) const { return index == EraserWidthIndex; }

    void ClearAllFreehands();
    void ClearShapesAndLines();
    void ClearBackground();
    void ClearPage();

    // A page server's clients' clearings of its page (the view's commands 16 to 19).
    void RemoteClearFreehands(Canvas& page);
    void RemoteClearShapesAndLines(Canvas& page);
    void RemoteClearBackground(Canvas& page);
    void RemoteClearPage(Canvas& page);
    // Command 16 to 19 to its clearing; false for any other command.
    bool RunRemoteCommand(UINT command, Canvas& page);

    BYTE EraserWidthIndex = 0;

private:
    // A running or prepared vote lets the background go only from a vote page that has one
    // and only before the vote starts.
    bool VoteAllowsBackgroundClearing();
    void PageCleared();

    ToolPanelHost& m_host;
};
