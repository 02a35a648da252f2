/*
 * Keeps one frameless, topmost label that is sized once at construction and afterwards only moved,
 * shown and hidden; as a Qt widget it needs the QApplication to exist first and its calls to come
 * from the UI thread.
 */
#include "whiteboard/camera/control/ConnectingNotice.h"

#include <QLabel>

ConnectingNotice::ConnectingNotice()
    : m_label(std::make_unique<QLabel>(QStringLiteral("Connecting...")))
{
    m_label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMargin(12);
    m_label->setStyleSheet(QStringLiteral("background: white; border: 1px solid grey;"));
    m_label->adjustSize();
}

ConnectingNotice::~ConnectingNotice() = default;

void ConnectingNotice::Show(int x, int y)
{
    m_label->move(x, y);
    m_label->show();
    m_label->raise();
    m_label->repaint();
}

void ConnectingNotice::Hide()
{
    m_label->hide();
}

bool ConnectingNotice::IsShown() const
{
    return m_label->isVisible();
}
