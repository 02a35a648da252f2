#pragma once
// A tooltip owned by one window: tools are rectangles of the owner with a text; relayed
// mouse moves over an active tool show its text, a press or the cursor leaving hides it.

#include "platform/ui/CWnd.h"

#include <map>

class CToolTipCtrl {
public:
    bool Create(CWnd* owner);
    // The tooltip window exists (Create ran).
    bool IsCreated() const { return owner_ != nullptr; }
    void ModifyStyleEx(DWORD remove, DWORD add) { exStyle_ = (exStyle_ & ~remove) | add; }
    DWORD GetExStyle() const { return exStyle_; }

    void Activate(bool active);
    bool IsActive() const { return active_; }
    bool AddTool(CWnd* window, const QString& text, const RECT& rect, UINT toolId);
    int GetToolCount() const { return int(tools_.size()); }
    void UpdateTipText(const QString& text, CWnd* window, UINT toolId);
    QString GetToolText(UINT toolId) const;

    void RelayEvent(const MSG* msg);
    bool IsWindowVisible() const;
    void Hide();

private:
    struct Tool {
        QString text;
        RECT rect;
    };

    CWnd* owner_ = nullptr;
    DWORD exStyle_ = 0;
    bool active_ = false;
    bool shown_ = false;
    std::map<UINT, Tool> tools_;
};
