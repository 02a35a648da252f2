#pragma once
// Which window of which program is in front, as GetForegroundWindow, GetClassNameW,
// GetWindowTextW and GetParent tell it: on X the root's _NET_ACTIVE_WINDOW, then that window's
// class, title and owner. Only properties are read; nothing is raised or focused.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct ForegroundWindowInfo {
    // The X window; 0 for a window a simulated source made up.
    uint32_t window = 0;
    // The class our programs registered on the window's endpoint, else WM_CLASS's class part.
    std::u16string className;
    // _NET_WM_NAME, else WM_NAME.
    std::u16string title;
    // WM_TRANSIENT_FOR and that window's class; 0 and empty without an owner.
    uint32_t owner = 0;
    std::u16string ownerClassName;

    bool operator==(const ForegroundWindowInfo&) const = default;
};

class ForegroundWindowSource {
public:
    virtual ~ForegroundWindowSource() = default;
    // The window in front; nothing when that is unknown (no X, no window manager to name one,
    // a window already gone).
    virtual std::optional<ForegroundWindowInfo> Current() = 0;
};

// The process's source: the X server of DISPLAY unless a test installed another.
std::optional<ForegroundWindowInfo> ForegroundWindow();
// Installs source for ForegroundWindow; nullptr returns to the X server of DISPLAY.
void SetForegroundWindowSource(std::shared_ptr<ForegroundWindowSource> source);

// Reads the X server at display (empty: DISPLAY); connects on first use and again after the
// server went away.
std::unique_ptr<ForegroundWindowSource> MakeXcbForegroundWindow(const std::string& display = {});

// What a test sets.
class SimulatedForegroundWindow final : public ForegroundWindowSource {
public:
    void Set(std::optional<ForegroundWindowInfo> window);
    std::optional<ForegroundWindowInfo> Current() override;

private:
    std::mutex mutex_;
    std::optional<ForegroundWindowInfo> window_;
};

// The X property on our programs' top-level windows that names the class registered on their
// endpoint (UTF-8), since WM_CLASS carries the program's name.
inline constexpr const char* kWindowClassProperty = "_SUITE_WINDOW_CLASS";

// Puts className on the X window nativeWindow of this process (the window layer does it for
// each top-level window as its native window is made); nothing off X.
void SetWindowClassProperty(uintptr_t nativeWindow, std::u16string_view className);
