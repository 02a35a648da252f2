#include "whiteboard/shell/controls/ToolBarCustomizer.h"

namespace {

// UI thread only, like the panels that read it.
bool customizerShown = false;

} // namespace

bool IsToolBarCustomizerShown()
{
    return customizerShown;
}

void SetToolBarCustomizerShown(bool shown)
{
    customizerShown = shown;
}
