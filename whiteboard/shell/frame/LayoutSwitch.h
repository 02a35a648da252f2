#pragma once
// The page-count step of a layout switch: a layout of n panes shows the current page and the
// n - 1 after it, so the document gets the pages it lacks.

#include <functional>

class IPaneDocument;

// Appends through the document's new-page command, calling afterEach after every page (the
// page browser refreshes its thumbnails). pageIndex -1 counts as 0. Returns pages appended.
int EnsurePageCount(
    IPaneDocument& document, int pageIndex, int panes, const std::function<void()>& afterEach = {});
