/*
 * Answers questions about monitors by their index in the display's list. CMonitor looks its screen
 * up anew for each question, while CMonitors fixes the number of screens when it is built.
 */
#include "whiteboard/camera/recordcore/CMonitors.h"

#include "platform/ui/Monitors.h"

#include <stdexcept>

CMonitor::CMonitor()
    : m_hMonitor(0)
{
}

CMonitor::CMonitor(std::optional<int> index)
    : m_hMonitor(index)
{
}

// Gives nothing for a null monitor or an index no longer in the list, so after a screen is
// unplugged its rectangles become empty. The negative test must precede the cast to size_t.
std::optional<MonitorArea> CMonitor::Area() const
{
    if (!m_hMonitor)
        return std::nullopt;
    const std::vector<MonitorArea> monitors = EnumMonitors();
    if (*m_hMonitor < 0 || size_t(*m_hMonitor) >= monitors.size())
        return std::nullopt;
    return monitors[size_t(*m_hMonitor)];
}

bool CMonitor::ContainsPoint(int x, int y) const
{
    const auto area = Area();
    if (!area)
        return false;
    const RECT& r = area->monitor;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void CMonitor::GetWorkAreaRect(RECT* rect) const
{
    const auto area = Area();
    *rect = area ? area->work : RECT{0, 0, 0, 0};
}

RECT CMonitor::GetMonitorRect() const
{
    const auto area = Area();
    return area ? area->monitor : RECT{0, 0, 0, 0};
}

CMonitors::CMonitors()
{
    const size_t count = EnumMonitors().size();
    for (size_t i = 0; i < count; ++i)
        m_monitors.push_back(std::make_unique<CMonitor>(int(i)));
}

CMonitors::~CMonitors() = default;

CMonitor CMonitors::GetMonitor(int index) const
{
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("no monitor at that index");
    return *m_monitors[size_t(index)];
}
