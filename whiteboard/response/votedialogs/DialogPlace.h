#pragma once
// Where the vote dialogs open: in the middle of the primary screen.

#include "platform/ui/CWnd.h"

void CentreOnScreen(CWnd& window, SIZE size);
