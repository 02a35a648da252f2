#pragma once
// A static text that looks like a web link (blue, underlined, a pointing hand) and opens its
// target when the mouse button is released over it. Only http and https addresses open, in
// the desktop's browser; any other target is refused silently.

#include "platform/ui/CStatic.h"

#include <QCursor>
#include <QFont>
#include <memory>

class CHyperlink : public CStatic {
public:
    CHyperlink();
    ~CHyperlink() override;

    std::unique_ptr<QCursor> m_hLinkCursor;
    QFont m_font;
    QString m_strURL;

    void SetURL(const QString& url) { m_strURL = url; }
    std::vector<ShownText> ShownTexts() const override;

protected:
    int OnCreate() override;
    LRESULT OnNcHitTest(POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnPaint(QPainter& dc) override;
};
