#pragma once
// The rich-edit control of the whiteboard's text editing, with its content as RTF and the
// selection's colour and size set on their own.

#include "platform/richtext/CRichEditCtrl.h"

class CAutoRichEditCtrl : public CRichEditCtrl {
public:
    QString GetRTF();
    // Only the colour of the selection changes; an automatic colour becomes this one.
    void SetSelectionColor(COLORREF color);
    // The whole selection becomes 12 points; nothing else changes.
    void ResetSelectionSize();
};
