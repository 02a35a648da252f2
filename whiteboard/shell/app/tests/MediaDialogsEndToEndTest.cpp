// The sound, link, export and page import dialogs of the real whiteboard from the install image
// on a virtual screen: reached through the menu panel as a teacher reaches them, filled with the mouse and
// the keys, their file and folder browsers answered from the answer file; the effect is read
// from the saved document and the written files.
#include "platform/base/AtomicFile.h"
#include "platform/settings/Registry.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/MenuLogReader.h"
#include "whiteboard/shell/app/tests/ScreenAppFixture.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Place {
    int x = -1, y = -1, width = 0, height = 0;
};

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s)
{
    return waitUntil(condition, int(timeout.count()));
}

void clickAt(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(300ms);
}

// The visible window titled exactly name, with its id.
std::optional<std::pair<std::string, Place>> windowNamed(const std::string& name)
{
    std::istringstream ids(xdotool("search --onlyvisible --name '^" + name + "$'"));
    std::string id;
    if (!std::getline(ids, id) || id.empty())
        return std::nullopt;
    const std::string shell = xdotool("getwindowgeometry --shell " + id);
    return std::pair{id,
        Place{shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
            shellValue(shell, "HEIGHT")}};
}

size_t countOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A PNG's width and height from its header.
std::pair<int, int> pngSize(const std::filesystem::path& file)
{
    const std::string bytes = fileText(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    const auto word = [&bytes](size_t at) {
        return (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8)
            | uint8_t(bytes[at + 3]);
    };
    return {int(word(16)), int(word(20))};
}

class MediaDialogsEndToEndTest : public ScreenAppFixture {
protected:
    void SetUp() override
    {
        ScreenAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The dialogs stay open for the test to fill.
        Set("SUITE_DIALOG_LOG", "");
        Set("SUITE_FILE_DIALOG_ANSWERS", root_ / "file-answers");
    }

    void Start(const std::vector<std::string>& arguments)
    {
        app_ = std::make_unique<BoardAppProcess>(arguments, root_ / "stderr");
        ASSERT_TRUE(waitFor([] { return MenuPanel().has_value(); }, 60s)) << Errors();
        std::this_thread::sleep_for(1s);
    }
    static std::optional<std::pair<std::string, Place>> MenuPanel()
    {
        std::istringstream ids(xdotool("search --onlyvisible --name '^boardapp$'"));
        for (std::string id; std::getline(ids, id);) {
            const std::string shell = xdotool("getwindowgeometry --shell " + id);
            if (shellValue(shell, "HEIGHT") < 60 && shellValue(shell, "WIDTH") > 600)
                return std::pair{id, Place{shellValue(shell, "X"), shellValue(shell, "Y")}};
        }
        return std::nullopt;
    }
    // The place of the item with that id in the last menu shown, once it is shown.
    std::optional<Place> ShownItem(unsigned id, size_t menusBefore) const
    {
        std::optional<Place> found;
        waitFor(
            [&] {
                const std::string log = fileText(root_ / "menus");
                if (countOf(log, "menu\n") <= menusBefore)
                    return false;
                const std::vector<LoggedMenu> menus = ParseMenuLog(log);
                for (const LoggedMenuItem& item : menus.back())
                    if (item.id == id && item.enabled) {
                        found = Place{item.x, item.y, item.width, item.height};
                        return true;
                    }
                return false;
            },
            5s);
        return found;
    }
    size_t MenusShown() const { return countOf(fileText(root_ / "menus"), "menu\n"); }
    // Clicks the panel button at offset buttonX, then the item with that id, through the popup
    // whose text holds popupText when one is given.
    void Choose(int buttonX, unsigned id, const std::string& popupText = {})
    {
        const auto panel = MenuPanel();
        ASSERT_TRUE(panel);
        xdotool("windowraise " + panel->first);
        size_t before = MenusShown();
        clickAt(panel->second.x + buttonX + 25, panel->second.y + 15);
        if (!popupText.empty()) {
            ASSERT_TRUE(waitFor([&] { return MenusShown() > before; }, 5s)) << "no menu";
            const std::string log = fileText(root_ / "menus");
            std::optional<Place> popup;
            const std::vector<LoggedMenu> menus = ParseMenuLog(log);
            for (const LoggedMenuItem& item : menus.back())
                if (!popup && item.popup && item.text.find(popupText) != std::string::npos)
                    popup = Place{item.x, item.y, item.width, item.height};
            ASSERT_TRUE(popup) << "no popup " << popupText << "\n" << log;
            before = MenusShown();
            xdotool("mousemove --sync " + std::to_string(popup->x + popup->width / 2) + " "
                + std::to_string(popup->y + popup->height / 2));
        }
        const auto item = ShownItem(id, before);
        ASSERT_TRUE(item) << "no enabled item " << id << "\n" << fileText(root_ / "menus");
        clickAt(item->x + item->width / 2, item->y + item->height / 2);
    }
    // The dialog titled name once it shows, given the keyboard.
    std::pair<std::string, Place> Dialog(const std::string& name)
    {
        std::optional<std::pair<std::string, Place>> dialog;
        EXPECT_TRUE(waitFor([&] { return (dialog = windowNamed(name)).has_value(); }))
            << "no dialog " << name << "\n"
            << Errors();
        if (!dialog)
            return {};
        xdotool("windowfocus --sync " + dialog->first);
        std::this_thread::sleep_for(300ms);
        return *dialog;
    }
    // A screenshot of the window; kept in BOARDAPP_E2E_SHOTS when that names a folder.
    void Shoot(const std::string& window, const std::string& name) const
    {
        const char* folder = std::getenv("BOARDAPP_E2E_SHOTS");
        const std::filesystem::path file
            = (folder && *folder ? std::filesystem::path(folder) : root_) / (name + ".png");
        EXPECT_EQ(std::system(("import -window " + window + " '" + file.string() + "'").c_str()), 0);
    }
    void Answer(const std::string& lines)
    {
        ASSERT_TRUE(writeFileAtomically(root_ / "file-answers",
            fileText(root_ / "file-answers") == "<missing>" ? lines
                                                            : fileText(root_ / "file-answers") + lines));
    }
    void Type(const std::string& text) { xdotool("type --delay 30 '" + text + "'"); }
};

// The menu panel's buttons (left edges) and the ids of the items chosen.
constexpr int kFileButton = 16, kEditButton = 71, kInsertButton = 195;
constexpr unsigned kSelectAll = 658, kLink = 695, kSound = 696, kExportImage = 722, kExportWebPage = 7523;
constexpr unsigned kImport = 623, kSave = 57603;
constexpr unsigned kBackgroundImage = 7529, kVideoFile = 692, kUndo = 57643;

// A document of the shell's two-page fixture's first page once per title, each under its own.
std::string documentOf(const std::vector<std::string>& titles)
{
    const std::string two
        = fileText(suitetest::SourcePath("whiteboard/shell/app/tests/fixtures") / "two-pages.kbx");
    const size_t first = two.find("<kov_canvas ");
    const size_t end = two.find("</kov_canvas>") + std::string("</kov_canvas>").size();
    if (first == std::string::npos)
        return {};
    const std::string page = two.substr(first, end - first);
    std::string document = two.substr(0, first);
    for (const std::string& title : titles) {
        std::string copy = page;
        const std::string untitled = ">Untitled<";
        if (const size_t at = copy.find(untitled); at != std::string::npos)
            copy.replace(at, untitled.size(), ">" + title + "<");
        document += copy;
    }
    return document + two.substr(two.find("</kov_canvas-list>"));
}

// The page titles of a saved document, in order.
std::string titlesOf(const std::string& document)
{
    std::string titles;
    const std::string open = "<kov_title class_id=\"string\">";
    for (size_t at = document.find(open); at != std::string::npos; at = document.find(open, at + 1)) {
        const size_t from = at + open.size();
        titles += document.substr(from, document.find('<', from) - from) + " ";
    }
    return titles;
}

// Insert > Sound: the dialog's Browse takes the WAV file from the answer file and OK puts a sound
// object on the page; then a stroke and the sound, all selected, get a link typed into Insert >
// Link. The saved lesson holds the sound and the link on both.
TEST_F(MediaDialogsEndToEndTest, TheSoundAndLinkDialogsInsertASoundAndLinkTheSelection)
{
    const std::filesystem::path bell = root_ / "bell.wav";
    ASSERT_TRUE(media::fixtures::WriteWav(bell, 8000, 1, 0.5));
    Answer(bell.string() + "\n");
    Start({});
    if (HasFatalFailure())
        return;

    Choose(kInsertButton, kSound);
    if (HasFatalFailure())
        return;
    const auto [sound, at] = Dialog("Insert Sound");
    ASSERT_FALSE(sound.empty());
    clickAt(at.x + 363, at.y + 49); // Browse...
    clickAt(at.x + 45, at.y + 111); // the Object button
    Shoot(sound, "sound-dialog");
    clickAt(at.x + 268, at.y + 153); // OK
    ASSERT_TRUE(waitFor([&] { return !windowNamed("Insert Sound"); })) << fileText(root_ / "boxes");

    // A stroke, then everything selected.
    xdotool("mousemove --sync 500 400 mousedown 1");
    for (int x = 515; x <= 800; x += 15)
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(400 + (x - 500) / 3));
    xdotool("mouseup 1");
    std::this_thread::sleep_for(500ms);
    Choose(kEditButton, kSelectAll);
    if (HasFatalFailure())
        return;
    Choose(kInsertButton, kLink);
    if (HasFatalFailure())
        return;
    const auto [link, where] = Dialog("Insert Link");
    ASSERT_FALSE(link.empty());
    clickAt(where.x + 250, where.y + 25); // the address
    Type("https://example.org/lesson");
    clickAt(where.x + 250, where.y + 59); // the name
    Type("Our site");
    Shoot(link, "link-dialog");
    clickAt(where.x + 268, where.y + 99); // OK
    ASSERT_TRUE(waitFor([&] { return !windowNamed("Insert Link"); }));
    std::this_thread::sleep_for(500ms);

    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
    const std::string saved = fileText(Documents() / "BackUpFile" / "Project 1.kbx");
    EXPECT_EQ(countOf(saved, "class_id=\"audio_graphic\""), 1u) << saved.substr(0, 3000);
    EXPECT_EQ(countOf(saved, bell.string()), 1u) << "the sound object plays the browsed file";
    EXPECT_EQ(countOf(saved, "https://example.org/lesson"), 2u) << "the stroke and the sound carry the link";
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << "no message on the way";
}

// A three-page lesson: File > Export > Image Files as PNG of 400 x 300 for all pages into the
// browsed folder writes three pictures of that size; File > Export > Web Page of the typed
// selection "3,1" writes the web page of those two pages.
TEST_F(MediaDialogsEndToEndTest, TheExportDialogsWriteThePicturesAndTheWebPageChosen)
{
    const std::filesystem::path lesson = root_ / "three.kbx";
    ASSERT_TRUE(writeFileAtomically(lesson, documentOf({"One", "Two", "Three"})));
    const std::filesystem::path pictures = root_ / "pictures", site = root_ / "site";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(site);
    Answer(pictures.string() + "\n" + site.string() + "\n");
    Start({lesson.string()});
    if (HasFatalFailure())
        return;

    Choose(kFileButton, kExportImage, "Export");
    if (HasFatalFailure())
        return;
    const auto [image, at] = Dialog("Export Image File");
    ASSERT_FALSE(image.empty());
    clickAt(at.x + 328, at.y + 25); // Browse
    // All pages, PNG, 400x300: each list moved on with the wheel.
    const auto pick = [&, at = at](int y, int steps) {
        xdotool("mousemove --sync " + std::to_string(at.x + 207) + " " + std::to_string(at.y + y));
        for (int i = 0; i < steps; ++i) {
            xdotool("click 5");
            std::this_thread::sleep_for(150ms);
        }
    };
    pick(89, 1);
    pick(121, 4);
    pick(153, 2);
    Shoot(image, "export-image-dialog");
    clickAt(at.x + 236, at.y + 191); // OK
    ASSERT_TRUE(waitFor([&] { return !windowNamed("Export Image File"); })) << fileText(root_ / "boxes");
    for (const char* name : {"three_001.png", "three_002.png", "three_003.png"}) {
        ASSERT_TRUE(waitFor([&] { return pngSize(pictures / name).first > 0; }, 10s)) << name << Errors();
        EXPECT_EQ(pngSize(pictures / name), std::make_pair(400, 300)) << name;
    }

    Choose(kFileButton, kExportWebPage, "Export");
    if (HasFatalFailure())
        return;
    const auto [web, place] = Dialog("Export Web Pages");
    ASSERT_FALSE(web.empty());
    clickAt(place.x + 347, place.y + 49); // Browse
    clickAt(place.x + 40, place.y + 157); // Selection
    clickAt(place.x + 210, place.y + 157); // its field
    Type("3,1");
    Shoot(web, "export-web-dialog");
    clickAt(place.x + 257, place.y + 191); // OK
    ASSERT_TRUE(waitFor([&] { return !windowNamed("Export Web Pages"); })) << fileText(root_ / "boxes");
    ASSERT_TRUE(waitFor([&] { return fileText(site / "index.html") != "<missing>"; }, 10s)) << Errors();
    EXPECT_NE(fileText(site / "index.html").find("var numberOfPage = 2;"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(site / "images" / "image-2.jpg"); }, 10s));
    EXPECT_FALSE(std::filesystem::exists(site / "images" / "image-3.jpg")) << "only the two chosen pages";
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << "no message on the way";
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
}

// File > Import: Browse takes a three-page document from the answer file; its second and then
// its third page, each clicked and imported, land after the lesson's current first page, and
// File > Save writes them there.
TEST_F(MediaDialogsEndToEndTest, TheImportDialogPutsTheChosenPagesAfterTheCurrentPage)
{
    const std::filesystem::path lesson = root_ / "lesson.kbx", other = root_ / "other.kbx";
    ASSERT_TRUE(writeFileAtomically(lesson, documentOf({"L1", "L2"})));
    ASSERT_TRUE(writeFileAtomically(other, documentOf({"PageA", "PageB", "PageC"})));
    ASSERT_EQ(titlesOf(fileText(other)), "PageA PageB PageC ");
    Answer(other.string() + "\n");
    Start({lesson.string()});
    if (HasFatalFailure())
        return;

    Choose(kFileButton, kImport);
    if (HasFatalFailure())
        return;
    const auto [import, at] = Dialog("Import");
    ASSERT_FALSE(import.empty());
    clickAt(at.x + 396, at.y + 61); // Browse...
    std::this_thread::sleep_for(500ms);
    // The thumbnails lie 135 pixels apart from the list's corner (10, 120).
    const auto importPage = [&, at = at](int index) {
        clickAt(at.x + 10 + index * 135 + 67, at.y + 120 + 45);
        clickAt(at.x + 318, at.y + 403); // Import
    };
    importPage(1);
    Shoot(import, "import-dialog");
    importPage(2);
    clickAt(at.x + 540, at.y + 403); // Close
    ASSERT_TRUE(waitFor([&] { return !windowNamed("Import"); })) << fileText(root_ / "boxes");

    Choose(kFileButton, kSave);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([&] { return titlesOf(fileText(lesson)) == "L1 PageB PageC L2 "; }, 10s)) << titlesOf(
        fileText(lesson)) << "\n" << Errors();
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << "no message on the way";
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
}

// A 2 x 2 picture as a 24-bit BMP.
std::string tinyBmp()
{
    std::string bmp = "BM";
    const auto dword = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    const auto word = [&bmp](uint16_t v) {
        bmp += char(v & 0xFF);
        bmp += char(v >> 8);
    };
    dword(54 + 16);
    dword(0);
    dword(54);
    dword(40);
    dword(2);
    dword(2);
    word(1);
    word(24);
    dword(0);
    dword(16);
    dword(2835);
    dword(2835);
    dword(0);
    dword(0);
    for (int row = 0; row < 2; ++row)
        bmp += std::string("\x20\x80\xC0\x20\x80\xC0\0\0", 8);
    return bmp;
}

// The text of page k (from 0) of a saved document.
std::string pageText(const std::string& document, int k)
{
    size_t at = document.find("<kov_canvas ");
    for (int i = 0; i < k && at != std::string::npos; ++i)
        at = document.find("<kov_canvas ", at + 1);
    if (at == std::string::npos)
        return {};
    const size_t end = document.find("</kov_canvas>", at);
    return document.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Insert > Background Image on the first page of a two-page lesson: the picture dialog takes the
// picture from the answer file, and with the dialog's own choice (Stretch, the current page) only
// that page gets it. Insert > Video File takes an FLV video from the answer file, which the flash
// plug-in (the tests' stand-in) opens: a 512 x 405 video item at the page's insertion offset,
// which one Edit > Undo takes off again. Each step is read from the lesson saved after it.
TEST_F(MediaDialogsEndToEndTest, TheBackgroundPictureGoesOnTheCurrentPageAndAnFlvVideoInsertsAndUndoes)
{
    const std::filesystem::path lesson = root_ / "two.kbx", picture = root_ / "sky.bmp",
                                video = root_ / "lesson.flv";
    ASSERT_TRUE(writeFileAtomically(lesson, documentOf({"One", "Two"})));
    ASSERT_TRUE(writeFileAtomically(picture, tinyBmp()));
    ASSERT_TRUE(writeFileAtomically(video, std::string("FLV\x01\x05\0\0\0\x09", 9)));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\FlashPlayer", 0, nullptr,
                  REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::u16string plugin = std::filesystem::path(FAKE_FLASH_PLUGIN).u16string();
    RegSetValueExW(key, u"PluginLibrary", 0, REG_SZ, reinterpret_cast<const BYTE*>(plugin.c_str()),
        DWORD((plugin.size() + 1) * 2));
    RegCloseKey(key);
    Answer(picture.string() + "\n" + video.string() + "\n");
    Start({lesson.string()});
    if (HasFatalFailure())
        return;

    Choose(kInsertButton, kBackgroundImage);
    if (HasFatalFailure())
        return;
    std::this_thread::sleep_for(500ms);
    const auto saved = [&] {
        Choose(kFileButton, kSave);
        std::string document;
        waitFor([&] { return titlesOf(document = fileText(lesson)) == "One Two "; }, 10s);
        return document;
    };
    std::string document = saved();
    EXPECT_NE(pageText(document, 0).find("<kov_background_image"), std::string::npos)
        << document.substr(0, 2000);
    EXPECT_EQ(pageText(document, 1).find("<kov_background_image"), std::string::npos)
        << "the current page only";

    Choose(kInsertButton, kVideoFile);
    if (HasFatalFailure())
        return;
    std::this_thread::sleep_for(500ms);
    document = saved();
    const std::string first = pageText(document, 0);
    EXPECT_EQ(countOf(first, "class_id=\"video_graphic\""), 1u) << first.substr(0, 3000) << Errors();
    EXPECT_NE(first.find("{{5.000000, 5.000000}, {512.000000, 405.000000}}"), std::string::npos)
        << first.substr(0, 3000);
    EXPECT_NE(first.find(video.string()), std::string::npos) << "the item plays the chosen file";

    Choose(kEditButton, kUndo);
    if (HasFatalFailure())
        return;
    std::this_thread::sleep_for(500ms);
    document = saved();
    EXPECT_EQ(countOf(document, "class_id=\"video_graphic\""), 0u) << "one undo takes it off";
    EXPECT_NE(pageText(document, 0).find("<kov_background_image"), std::string::npos) << "the picture stays";
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << "no message on the way";
    EXPECT_EQ(Errors().find("not built yet"), std::string::npos) << Errors();
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
}

} // namespace
