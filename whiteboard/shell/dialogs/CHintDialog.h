#pragma once
// The hint beside the cursor: a borderless window of black text on white (a media graphic's
// file name, a link's text), sized to the text each time it is painted. Created hidden once;
// the select tool places, shows and hides it.

#include "platform/ui/CDialog.h"

#include <QRectF>
#include <QString>

class CHintDialog : public CDialog {
public:
    CHintDialog();

    void SetText(const QString& text) { m_strText = text; }
    QString GetText() const { return m_strText; }
    // Measures the text and gives the window the measured size, keeping its top-left corner;
    // the paint does the same before it draws. Callers that place the window first call it.
    void FitToText();

    QString m_strText;
    QRectF m_rcBounds;
    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter&) override { return TRUE; }

private:
    void Measure();
};
