/*
 * Removal erases the pointer, not the frame; an unlisted frame changes nothing.
 */
#include "whiteboard/shell/frame/MainFrameList.h"

#include <algorithm>

void MainFrameList::Remove(CMainFrame* frame)
{
    std::erase(frames_, frame);
}
