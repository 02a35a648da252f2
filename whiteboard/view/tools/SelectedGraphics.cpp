/*
 * Defines the one selection list that the tools and commands share, initially empty.
 */
#include "whiteboard/view/tools/SelectedGraphics.h"

std::vector<Graphic*> SelectedGraphics;
