#pragma once
// The "Connecting..." notice a sharing panel shows while it connects to a server (the
// connecting notice of start-up, made hidden once): shown where the panel asks and painted at
// once, since the connection that follows holds the UI thread.

#include <memory>

class QLabel;

class ConnectingNotice {
public:
    ConnectingNotice();
    ~ConnectingNotice();

    void Show(int x, int y);
    void Hide();
    bool IsShown() const;

private:
    std::unique_ptr<QLabel> m_label;
};
