#pragma once
// Tells a panel of each move of its window, as WM_MOVE does, and whether the user is dragging
// it (the left button is down) or the program moved it.

#include <QObject>
#include <functional>

class CWnd;

class WindowMoves : public QObject {
public:
    using Handler = std::function<void(bool byUser)>;
    // Watches window's widget for as long as this object lives.
    WindowMoves(CWnd& window, Handler handler);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
