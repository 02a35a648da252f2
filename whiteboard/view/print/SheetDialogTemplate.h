#pragma once
// The control tables of the print dialog (2022, "Print") and the PDF export dialog (2026,
// "Export PDF"): the sheet preview on the left, the printer, copies, range, handout and
// header-and-footer groups on the right. The PDF dialog has no printer or copies controls.

#include "platform/ui/CDialog.h"

class QPainter;

enum class SheetDialogKind { Print, Pdf };

DialogTemplate SheetDialogTemplate(SheetDialogKind kind);

// The preview's frame (5077), drawn by the dialog; the sheet is centred on it.
RECT SheetPreviewFrame();

// The frames of the group boxes and of the preview, drawn under the controls.
void PaintGroupFrames(const CDialog& dialog, QPainter& dc);
