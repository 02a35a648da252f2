#pragma once
// The picture under a drawing button's own content: selected while pressed, checked in check
// mode or hovered, else normal; scaled to the button.

#include "platform/ui/CButton.h"

class CHoverPNGButton;

void DrawStatePicture(QPainter& dc, const CHoverPNGButton& button, const DRAWITEMSTRUCT& item);
