#pragma once
// A new graphic takes the current style template of the current tool number before it is
// shown: colours, width, line style, arrows, transparency, and for text boxes the font.

class Graphic;
class ToolHost;

void ApplyStyleTemplate(ToolHost& host, Graphic* graphic);
