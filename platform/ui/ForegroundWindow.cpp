/*
 * Answers which window is active by reading X properties over an xcb connection of its own, and
 * writes the class property that such a reader looks for. ForegroundWindow takes the installed
 * source, making the X one when there is none, and calls its Current, which goes from the root's
 * active window to that window's class, title and owner. Each property read is a round trip to the
 * server, and a window may vanish between two of them, so the reads can come back empty.
 * SetWindowClassProperty is the writing side and uses Qt's connection instead.
 */
#include "platform/ui/ForegroundWindow.h"

#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <xcb/xcb.h>

namespace {

// xcb hands out replies from malloc for the caller to free; unique_ptr skips the call for a null
// reply.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Keeps one connection open between calls. Current takes mutex_, and the private methods, which
// use connection_, root_ and atoms_, rely on it being held.
class XcbForegroundWindow final : public ForegroundWindowSource {
public:
    explicit XcbForegroundWindow(std::string display)
        : display_(std::move(display))
    {
    }

    ~XcbForegroundWindow() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    std::optional<ForegroundWindowInfo> Current() override
    {
        std::lock_guard lock(mutex_);
        if (!Connected())
            return std::nullopt;
        const auto active = WindowProperty(root_, atoms_.activeWindow);
        if (!active || *active == XCB_WINDOW_NONE)
            return std::nullopt;
        ForegroundWindowInfo info;
        info.window = *active;
        const auto className = ClassOf(*active);
        // A window gone since the root named it has no class to read.
        if (!className)
            return std::nullopt;
        info.className = *className;
        // _NET_WM_NAME wins even when it is empty; WM_NAME is asked only when the first is absent
        // or not of the UTF-8 type, and with neither the title stays empty.
        if (auto title = TextProperty(*active, atoms_.netWmName, atoms_.utf8String))
            info.title = *title;
        else if (auto oldTitle = TextProperty(*active, XCB_ATOM_WM_NAME, XCB_ATOM_ANY))
            info.title = *oldTitle;
        // An owner that has gone by now keeps its number but gets an empty class name.
        if (const auto owner = WindowProperty(*active, XCB_ATOM_WM_TRANSIENT_FOR);
            owner && *owner != XCB_WINDOW_NONE) {
            info.owner = *owner;
            info.ownerClassName = ClassOf(*owner).value_or(std::u16string());
        }
        return info;
    }

private:
    struct Atoms {
        xcb_atom_t activeWindow = XCB_ATOM_NONE;
        xcb_atom_t netWmName = XCB_ATOM_NONE;
        xcb_atom_t utf8String = XCB_ATOM_NONE;
        xcb_atom_t windowClass = XCB_ATOM_NONE;
    };

    // Reuses a working connection, or drops a broken one and connects afresh. Root and atoms are
    // then read anew because their numbers belong to the server just reached.
    bool Connected()
    {
        if (connection_ && !xcb_connection_has_error(connection_))
            return true;
        if (connection_) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        int screenNumber = 0;
        // xcb_connect never returns null: a failed attempt is an object in an error state that
        // must still be disconnected.
        xcb_connection_t* connection
            = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // For a display ":0.1" screenNumber is 1, so one step reaches the second screen; rem falls
        // to 0 if the list ends first.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem) {
            xcb_disconnect(connection);
            return false;
        }
        // Set before the atoms are interned, since Atom sends over connection_.
        connection_ = connection;
        root_ = screens.data->root;
        atoms_.activeWindow = Atom("_NET_ACTIVE_WINDOW");
        atoms_.netWmName = Atom("_NET_WM_NAME");
        atoms_.utf8String = Atom("UTF8_STRING");
        atoms_.windowClass = Atom(kWindowClassProperty);
        return true;
    }

    xcb_atom_t Atom(const char* name)
    {
        // The 0 lets the server create a missing name, so the atom is valid even before a program
        // has set such a property.
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    struct PropertyValue {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::string bytes;
    };

    // The property's type and bytes; nothing when the window is gone or has no such property
    // (of that type, unless type is XCB_ATOM_ANY).
    std::optional<PropertyValue> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        if (property == XCB_ATOM_NONE)
            return std::nullopt;
        // A title longer than 64 KiB is cut: a window's name is never that long in earnest.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 16384), nullptr));
        // An absent property comes back with type None, one of another type with its real type and
        // no bytes. The requested length counts 4-byte units: 16384 of them are 65536 bytes.
        if (!reply || reply->type == XCB_ATOM_NONE || (type != XCB_ATOM_ANY && reply->type != type))
            return std::nullopt;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        return PropertyValue{reply->type, std::string(bytes, bytes + (length > 0 ? length : 0))};
    }

    std::optional<xcb_window_t> WindowProperty(xcb_window_t window, xcb_atom_t property)
    {
        const auto value = Property(window, property, XCB_ATOM_WINDOW);
        if (!value || value->bytes.size() < sizeof(xcb_window_t))
            return std::nullopt;
        xcb_window_t id = 0;
        std::memcpy(&id, value->bytes.data(), sizeof id);
        return id;
    }

    // UTF-8 by its type (_NET_WM_NAME and our class property are), else Latin-1 (WM_NAME).
    std::optional<std::u16string> TextProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        const auto value = Property(window, property, type);
        if (!value)
            return std::nullopt;
        const auto size = qsizetype(value->bytes.size());
        // The type that came back decides, so a WM_NAME read with XCB_ATOM_ANY is still decoded as
        // UTF-8 when it is stored that way.
        const QString text = value->type == atoms_.utf8String
            ? QString::fromUtf8(value->bytes.data(), size)
            : QString::fromLatin1(value->bytes.data(), size);
        return text.toStdU16String();
    }

    // Empty for a window without a class, nothing for a window that is gone.
    std::optional<std::u16string> ClassOf(xcb_window_t window)
    {
        if (auto registered = TextProperty(window, atoms_.windowClass, atoms_.utf8String))
            return registered;
        // Asked directly and not through Property, which gives nothing both for a missing property
        // and for a lost window. Here only a failed request has no reply; a window without
        // WM_CLASS has a reply of length 0 and yields an empty name.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_,
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024), nullptr));
        if (!reply)
            return std::nullopt;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        const std::string value(bytes, bytes + (length > 0 ? length : 0));
        // "instance\0class\0": GetClassName's counterpart is the class.
        const auto split = value.find('\0');
        if (split == std::string::npos)
            return QString::fromLatin1(value.data(), qsizetype(value.size())).toStdU16String();
        // "editor\0Editor\0" splits after "editor", and the cut at the next NUL leaves "Editor".
        std::string windowClass = value.substr(split + 1);
        if (const auto end = windowClass.find('\0'); end != std::string::npos)
            windowClass.resize(end);
        return QString::fromLatin1(windowClass.data(), qsizetype(windowClass.size())).toStdU16String();
    }

    std::mutex mutex_;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    Atoms atoms_;
};

std::mutex sourceMutex;
std::shared_ptr<ForegroundWindowSource> installedSource;

} // namespace

std::optional<ForegroundWindowInfo> ForegroundWindow()
{
    // The shared_ptr copy keeps the source alive while Current runs outside the lock, even if
    // SetForegroundWindowSource replaces it meanwhile.
    std::shared_ptr<ForegroundWindowSource> source;
    {
        std::lock_guard lock(sourceMutex);
        if (!installedSource)
            installedSource = MakeXcbForegroundWindow();
        source = installedSource;
    }
    return source->Current();
}

void SetForegroundWindowSource(std::shared_ptr<ForegroundWindowSource> source)
{
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

std::unique_ptr<ForegroundWindowSource> MakeXcbForegroundWindow(const std::string& display)
{
    return std::make_unique<XcbForegroundWindow>(display);
}

void SimulatedForegroundWindow::Set(std::optional<ForegroundWindowInfo> window)
{
    std::lock_guard lock(mutex_);
    window_ = std::move(window);
}

std::optional<ForegroundWindowInfo> SimulatedForegroundWindow::Current()
{
    std::lock_guard lock(mutex_);
    return window_;
}

void SetWindowClassProperty(uintptr_t nativeWindow, std::u16string_view className)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || nativeWindow == 0)
        return;
    const QByteArray name = QString::fromStdU16String(std::u16string(className)).toUtf8();
    Reply<xcb_intern_atom_reply_t> property(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(kWindowClassProperty)), kWindowClassProperty),
        nullptr));
    Reply<xcb_intern_atom_reply_t> utf8(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "UTF8_STRING"), nullptr));
    if (!property || !utf8)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(nativeWindow), property->atom,
        utf8->atom, 8, uint32_t(name.size()), name.constData());
    // xcb only queues the request; the flush sends it now, so that other processes can read the
    // property without waiting for later traffic.
    xcb_flush(connection);
}
