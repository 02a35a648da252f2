#pragma once
// Where the Edit menu's Text command double-clicks a text-like object to open it: a corner of
// its frame that lies on the page side, chosen by the signs of the frame's corner; the centre
// when a coordinate is not a number. In page units.

#include "platform/base/WinTypes.h"

#include <vector>

class Graphic;

POINT EditTextPoint(float x, float y, float width, float height);

// The Text command opens a selection of exactly one text, voting question or voting choice,
// or one whose last graphic is a web link or a sound.
bool OpensTextEdit(const std::vector<Graphic*>& selection);
