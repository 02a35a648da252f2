#pragma once
// The display's monitors as the main frame asks about them: on which one a point lies and
// what its work area is. A monitor is a value naming one of the screens; an index outside
// the list throws std::invalid_argument.

#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <vector>

struct MonitorArea;

class CMonitor {
public:
    // The primary monitor.
    CMonitor();
    // A null monitor contains no point and has an empty work area.
    explicit CMonitor(std::optional<int> index);
    virtual ~CMonitor() = default;
    CMonitor(const CMonitor&) = default;
    CMonitor& operator=(const CMonitor&) = default;

    bool IsNull() const { return !m_hMonitor; }
    // Right and bottom edges excluded.
    bool ContainsPoint(int x, int y) const;
    void GetWorkAreaRect(RECT* rect) const;
    // The whole monitor; empty for a null one.
    RECT GetMonitorRect() const;

private:
    std::optional<MonitorArea> Area() const;

    std::optional<int> m_hMonitor; // the screen's place in the display's list
};

class CMonitors {
public:
    CMonitors();
    virtual ~CMonitors();

    int GetCount() const { return int(m_monitors.size()); }
    CMonitor GetMonitor(int index) const;

private:
    std::vector<std::unique_ptr<CMonitor>> m_monitors;
};
