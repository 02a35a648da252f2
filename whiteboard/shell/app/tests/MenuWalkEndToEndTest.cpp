// The whiteboard from the install image on a virtual screen with the simulated camera and pen
// receiver, driven as a user drives it: every item of every drop-down menu of the menu panel,
// every button of the floating tool bar and of the camera panel, one after the other. What
// each one did is read from outside: a window shown or gone, the screen changed, a message
// box, a file written, a line on standard error. Only the stand-ins of the work to come may
// say "not built yet", and an item that is enabled and changes nothing is a fault, unless the
// fixture file of items known to wait for their wiring names it.
#include "platform/base/AtomicFile.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 60000;

std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes, size_t(64) << 20) == FileRead::Read ? bytes : std::string();
}

std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

std::string xdotool(const std::string& arguments)
{
    return run("xdotool " + arguments);
}

int shellValue(const std::string& text, const std::string& name)
{
    const std::regex pattern("(^|\n)" + name + "=(-?\\d+)");
    std::smatch match;
    return std::regex_search(text, match, pattern) ? std::stoi(match[2]) : -1;
}

struct Rect {
    int x = -1, y = -1, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

Rect geometryOf(const std::string& window)
{
    const std::string shell = xdotool("getwindowgeometry --shell " + window);
    return {shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
        shellValue(shell, "HEIGHT")};
}

void click(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The corner the mouse waits in between two steps: no panel lies there and nothing hovers.
void park()
{
    xdotool("mousemove --sync 1279 799");
}

// One item of a menu as the program showed it (the SUITE_MENU_LOG lines).
struct ShownItem {
    unsigned id = 0;
    unsigned state = 0;
    bool popup = false;
    bool enabled = true;
    Rect place;
    std::string text;
    bool Grayed() const { return (state & 1) != 0 || !enabled; }
};
using ShownMenu = std::vector<ShownItem>;

std::vector<ShownMenu> readMenuLog(const std::filesystem::path& log)
{
    std::vector<ShownMenu> menus;
    std::istringstream lines(fileText(log));
    for (std::string line; std::getline(lines, line);) {
        if (line == "menu") {
            menus.emplace_back();
            continue;
        }
        if (line.rfind("item\t", 0) != 0 || menus.empty())
            continue;
        std::istringstream fields(line.substr(5));
        ShownItem item;
        int popup = 0, enabled = 0;
        fields >> item.id >> item.state >> popup >> enabled >> item.place.x >> item.place.y
            >> item.place.width >> item.place.height;
        fields.get();
        std::getline(fields, item.text);
        item.popup = popup != 0;
        item.enabled = enabled != 0;
        menus.back().push_back(item);
    }
    return menus;
}

// What a user or another program can see of the running board at one moment.
struct Observation {
    std::set<std::string> windows; // "id x y width height" of each visible window
    size_t screen = 0; // a hash of the screen's pixels outside the masked rectangle
    size_t boxes = 0, errors = 0;
    std::string files; // every file under the session's folders with its size and time

    std::vector<std::string> Differences(const Observation& before) const
    {
        std::vector<std::string> what;
        if (windows != before.windows)
            what.push_back("windows");
        if (screen != before.screen)
            what.push_back("screen");
        if (boxes != before.boxes)
            what.push_back("message box");
        if (errors != before.errors)
            what.push_back("standard error");
        if (files != before.files)
            what.push_back("files");
        return what;
    }
};

// What one step of the walk did.
struct StepResult {
    std::string name;
    bool grayed = false;
    std::vector<std::string> changes;
    std::string said; // its standard error
};

class MenuWalkTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0
            || std::system("command -v import >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb, xdotool and import";
        screen_ = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" BOARDAPP_FIXTURES "/lsan-xcb.supp"));
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_MENU_LOG", root_ / "menus");
        Set("SUITE_LANGID", "0x0C09");
        Set("SUITE_SIMULATED_CAMERA", "1");
        Set("SUITE_SIMULATED_RECEIVER", "1");
        const std::u16string image = std::filesystem::path(BOARDAPP_IMAGE_DIR).u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, image.c_str(), DWORD((image.size() + 1) * 2));
        // The welcome page has been shown before.
        std::filesystem::create_directories(Documents());
        ASSERT_TRUE(writeFileAtomically(
            Documents() / "AskConfig.ini", fileText(BOARDAPP_FIXTURES "/AskConfig-empty.ini")));
        for (int i = 0; i < 200 && xdotool("getmouselocation").empty(); ++i)
            std::this_thread::sleep_for(50ms);
    }

    std::string Errors() const { return app_ ? app_->ErrorOutput() : std::string(); }

    Observation Observe() const
    {
        Observation seen;
        std::istringstream ids(xdotool("search --onlyvisible --name ''"));
        for (std::string id; std::getline(ids, id);) {
            const Rect r = geometryOf(id);
            if (r.width > 1 && r.height > 1)
                seen.windows.insert(id + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " "
                    + std::to_string(r.width) + " " + std::to_string(r.height));
        }
        const std::filesystem::path shot = root_ / "screen.rgb";
        run("import -window root -depth 8 'rgb:" + shot.string() + "'");
        std::string pixels = fileText(shot);
        std::filesystem::remove(shot);
        if (mask_.width > 0) {
            for (int y = std::max(0, mask_.y); y < std::min(800, mask_.y + mask_.height); ++y) {
                const size_t from = (size_t(y) * 1280 + size_t(std::max(0, mask_.x))) * 3;
                const size_t count = size_t(std::min(mask_.width, 1280 - std::max(0, mask_.x))) * 3;
                if (from + count <= pixels.size())
                    std::fill_n(pixels.begin() + std::ptrdiff_t(from), count, '\0');
            }
        }
        seen.screen = std::hash<std::string>{}(pixels);
        seen.boxes = fileText(root_ / "boxes").size();
        seen.errors = Errors().size();
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string path = it->path().string();
            if (!it->is_regular_file(error) || it->path().parent_path() == root_ / "run"
                || path.find(root_.string() + "/run/") == 0 || it->path() == root_ / "menus"
                || it->path() == root_ / "stderr" || it->path() == root_ / "screen.rgb")
                continue;
            seen.files += path + " " + std::to_string(it->file_size(error)) + " "
                + std::to_string(it->last_write_time(error).time_since_epoch().count()) + "\n";
        }
        return seen;
    }

    // The window whose title matches, or an empty id.
    static std::string WindowNamed(const std::string& pattern)
    {
        std::istringstream ids(xdotool("search --onlyvisible --name '" + pattern + "'"));
        std::string id;
        std::getline(ids, id);
        return id;
    }

    // Opens the menu of the panel button at offset x and answers the menu shown.
    std::optional<ShownMenu> OpenMenu(int buttonX)
    {
        const size_t before = readMenuLog(root_ / "menus").size();
        const Rect panel = geometryOf(WindowNamed("^boardapp$"));
        if (panel.x < 0)
            return std::nullopt;
        click(panel.x + buttonX + 25, panel.y + 15);
        return WaitForMenu(before);
    }
    std::optional<ShownMenu> WaitForMenu(size_t before)
    {
        for (int i = 0; i < 60; ++i) {
            const std::vector<ShownMenu> menus = readMenuLog(root_ / "menus");
            if (menus.size() > before && !menus.back().empty())
                return menus.back();
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }
    void CloseMenus()
    {
        for (int i = 0; i < 3; ++i)
            xdotool("key Escape");
        park();
    }

    // After a step: every window it brought up is closed again, a modal one first.
    void CloseNewWindows(const Observation& before)
    {
        for (int round = 0; round < 3; ++round) {
            bool closed = false;
            for (const std::string& window : Observe().windows) {
                if (before.windows.count(window))
                    continue;
                const std::string id = window.substr(0, window.find(' '));
                if (id == WindowNamed("^boardapp$") || window.find(" 0 0 1280 800") != std::string::npos)
                    continue;
                xdotool("windowfocus --sync " + id + " key Escape");
                closed = true;
            }
            if (!closed)
                return;
            std::this_thread::sleep_for(300ms);
        }
    }

    // One step: act, wait until the board shows its effect (at most a second), note it, close
    // what it opened.
    StepResult Step(const std::string& name, const std::function<bool()>& act)
    {
        StepResult result{name};
        const Observation before = Observe();
        const size_t said = Errors().size();
        if (!act()) {
            result.grayed = true;
            CloseMenus();
            return result;
        }
        park();
        Observation after;
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(250ms);
            after = Observe();
            if (!after.Differences(before).empty())
                break;
        }
        result.changes = after.Differences(before);
        result.said = Errors().substr(said);
        CloseNewWindows(before);
        return result;
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<BoardAppProcess> app_;
    Rect mask_;
};

// The drop-down buttons of the menu panel, by their place on it.
struct MenuButton {
    const char* name;
    int x;
};
constexpr MenuButton kMenuButtons[] = {{"File", 16}, {"Edit", 71}, {"View", 140}, {"Insert", 195},
    {"Tools", 263}, {"Vote", 327}, {"Camviewer", 377}, {"Window", 457}, {"Setting", 522}, {"Help", 587}};

// Items that end the program or its frame go last; the walk goes on without them meanwhile.
constexpr unsigned kExit = 635, kClose = 4035, kCameraPicture = 2509, kLanguageFirst = 4082,
                   kLanguageLast = 4101;

TEST_F(MenuWalkTest, EveryMenuItemAndButtonActsOrSaysWhatItWaitsFor)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeFileAtomically(root_ / "walk.kbx", fileText(BOARDAPP_FIXTURES "/two-pages.kbx")));
    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{(root_ / "walk.kbx").string()}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && WindowNamed("^boardapp$").empty(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(WindowNamed("^boardapp$").empty()) << Errors();
    std::this_thread::sleep_for(1500ms);
    park();

    std::vector<StepResult> results;
    struct Planned {
        std::string name;
        int buttonX;
        unsigned parent; // the pop-up item of a sub-menu, 0 for none
        unsigned id;
    };
    std::vector<Planned> plan, last;
    for (const MenuButton& button : kMenuButtons) {
        const std::optional<ShownMenu> menu = OpenMenu(button.x);
        ASSERT_TRUE(menu) << button.name << " shows no menu\n" << Errors();
        std::vector<std::pair<ShownItem, unsigned>> items;
        for (const ShownItem& item : *menu) {
            if (!item.popup) {
                items.emplace_back(item, 0);
                continue;
            }
            const size_t shown = readMenuLog(root_ / "menus").size();
            xdotool("mousemove --sync " + std::to_string(item.place.CentreX()) + " "
                + std::to_string(item.place.CentreY()));
            if (const std::optional<ShownMenu> sub = WaitForMenu(shown))
                for (const ShownItem& subItem : *sub)
                    items.emplace_back(subItem, item.id);
        }
        CloseMenus();
        for (const auto& [item, parent] : items) {
            Planned step{std::string(button.name) + " > " + item.text + " (" + std::to_string(item.id) + ")",
                button.x, parent, item.id};
            const bool late = item.id == kExit || item.id == kClose || item.id == kCameraPicture
                || (item.id >= kLanguageFirst && item.id <= kLanguageLast);
            (late ? last : plan).push_back(step);
        }
    }
    ASSERT_GT(plan.size(), 40u);
    // Closing the document and ending the program come after everything else.
    std::stable_partition(
        last.begin(), last.end(), [](const Planned& p) { return p.id != kClose && p.id != kExit; });
    plan.insert(plan.end(), last.begin(), last.end());

    bool ended = false;
    for (const Planned& step : plan) {
        if (ended)
            break;
        results.push_back(Step(step.name, [&] {
            std::optional<ShownMenu> menu = OpenMenu(step.buttonX);
            if (!menu)
                return false;
            if (step.parent) {
                const auto parent = std::find_if(
                    menu->begin(), menu->end(), [&](const ShownItem& i) { return i.id == step.parent; });
                if (parent == menu->end() || parent->Grayed())
                    return false;
                const size_t shown = readMenuLog(root_ / "menus").size();
                xdotool("mousemove --sync " + std::to_string(parent->place.CentreX()) + " "
                    + std::to_string(parent->place.CentreY()));
                menu = WaitForMenu(shown);
                if (!menu)
                    return false;
            }
            const auto item = std::find_if(
                menu->begin(), menu->end(), [&](const ShownItem& i) { return i.id == step.id; });
            if (item == menu->end() || item->Grayed())
                return false;
            click(item->place.CentreX(), item->place.CentreY());
            return true;
        }));
        if (step.id == kCameraPicture)
            mask_ = {250, 90, 780, 620}; // the live picture on the page moves on its own
        if (app_->WaitForExit(0))
            ended = true;
    }

    // What standard error said: "not built yet" only from the stand-ins.
    const std::regex standIn(R"(^boardapp: .+ is not built yet \((voting|resource library|page browser)\)$)");
    std::istringstream lines(Errors());
    for (std::string line; std::getline(lines, line);)
        if (line.find("not built yet") != std::string::npos)
            EXPECT_TRUE(std::regex_match(line, standIn)) << line;

    // Each enabled item changed something, or is known to wait for its wiring.
    std::set<std::string> known;
    std::istringstream waiting(fileText(BOARDAPP_FIXTURES "/menu-walk-silent.txt"));
    for (std::string line; std::getline(waiting, line);)
        if (!line.empty() && line[0] != '#')
            known.insert(line);
    std::string report;
    for (const StepResult& r : results) {
        report += r.name + ": " + (r.grayed ? "grayed" : r.changes.empty() ? "NOTHING" : "");
        for (const std::string& c : r.changes)
            report += c + " ";
        report += "\n";
        if (!r.grayed && r.changes.empty())
            EXPECT_TRUE(known.count(r.name)) << r.name << " does nothing";
    }
    std::fprintf(stderr, "%s", report.c_str());
    const auto took
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "the walk took %lld s\n", static_cast<long long>(took.count()));
    if (!ended)
        EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

} // namespace
