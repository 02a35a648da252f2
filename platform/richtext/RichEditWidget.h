#pragma once
// The visible editor of a CRichEditCtrl: a QTextEdit over the control's document that hands
// its input to the control first (message filter, link notices) and wraps every edit it makes
// in one change of the control, so that the control notifies once the edit is complete.

#include "platform/richtext/CRichEditCtrl.h"

#include <QTextEdit>

class CRichEditCtrl::Editor : public QTextEdit {
public:
    Editor(CRichEditCtrl& owner, QWidget* parent);
    ~Editor() override;

    void SetLook(bool caretHidden, bool keepSelection);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // True when the control's parent took the mouse message.
    bool OfferMouse(UINT message, QMouseEvent& event);

    CRichEditCtrl& owner_;
};
