#include "whiteboard/shell/frame/MainFrameList.h"

#include <algorithm>

MainFrameList& MainFrameList::Instance()
{
    static MainFrameList list;
    return list;
}

void MainFrameList::Remove(CMainFrame* frame)
{
    std::erase(frames_, frame);
}
