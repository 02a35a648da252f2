#pragma once
// A dialog of the program opens centred over the window it belongs to, as its resource's
// centring asks (over the screen when it has none).

class CWnd;

void CentreOverOwner(CWnd& dialog);
