#pragma once
// The program as the tool tests see it: a main frame whose current page is the test's page and
// whose tool is the global tool number.

#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/ToolGlobals.h"

class Canvas;

class PageHost : public QuietDocumentHost {
public:
    bool HasCurrentFrame() override { return true; }
    Canvas* GetCurrentCanvas() override { return current; }
    int ToolId() override { return ::ToolId; }
    Canvas* current = nullptr;
};
