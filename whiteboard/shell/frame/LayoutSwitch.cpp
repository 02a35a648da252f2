/*
 * Tops the document up to first + panes pages: from page index 2 with 4 panes, a 5-page document
 * gets 1 more.
 */
#include "whiteboard/shell/frame/LayoutSwitch.h"

#include "whiteboard/shell/frame/PaneDocument.h"

int EnsurePageCount(IPaneDocument& document, int pageIndex, int panes, const std::function<void()>& afterEach)
{
    const int first = pageIndex < 0 ? 0 : pageIndex;
    const int missing = first + panes - document.GetPageCount();
    for (int i = 0; i < missing; ++i) {
        document.AppendNewPage();
        if (afterEach)
            afterEach();
    }
    return missing > 0 ? missing : 0;
}
