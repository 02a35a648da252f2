#pragma once
// The floating hint of the transparent desktop mode: a small, three-quarters opaque dark
// strip near the top-left corner with one line of text, shown for a short time.

#include "platform/ui/CDialog.h"

class CMouseHintDislog : public CDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 3129;

    CMouseHintDislog();

    // The owner may set another text before the window is made.
    QString hintText;
    std::vector<ShownText> ShownTexts() const override;

protected:
    void DoDataExchange() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
};
