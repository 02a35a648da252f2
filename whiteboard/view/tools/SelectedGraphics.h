#pragma once
// The graphics the select tool and the page-wide commands have selected, on the page of the
// current view; UI thread only.

#include <vector>

class Graphic;

extern std::vector<Graphic*> SelectedGraphics;
