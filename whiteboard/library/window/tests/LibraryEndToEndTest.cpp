// The whiteboard from the install image on a virtual screen, its resource library used as a
// teacher uses it: opened from the Window menu, a picture of the library seen in the picture
// section and double-clicked onto the page, and the class manager's notice that rebuilds the
// collection tree; a library document's pages put into the board's document. What happened is
// read from the screen and from outside the program.
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/MenuLogReader.h"
#include "whiteboard/shell/app/tests/ScreenAppFixture.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 60000;

struct Place {
    int x = -1, y = -1, width = 0, height = 0;
};

Place placeOf(const std::string& window)
{
    const std::string shell = xdotool("getwindowgeometry --shell " + window);
    return {shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
        shellValue(shell, "HEIGHT")};
}

std::optional<std::pair<std::string, Place>> visibleWindow(const std::string& pattern, int minWidth)
{
    std::istringstream ids(xdotool("search --onlyvisible --name '" + pattern + "'"));
    for (std::string id; std::getline(ids, id);)
        if (const Place place = placeOf(id); place.width >= minWidth)
            return std::make_pair(id, place);
    return std::nullopt;
}

QString text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string fixture(const char* name)
{
    return fileText(std::filesystem::path(BOARDAPP_FIXTURES) / name);
}

// The titles of a document's pages, in order.
std::vector<std::string> pageTitles(const std::string& document)
{
    static const std::string open = "<kov_title class_id=\"string\">";
    std::vector<std::string> titles;
    for (size_t at = document.find("<kov_canvas "); at != std::string::npos;
         at = document.find("<kov_canvas ", at + 1)) {
        const size_t title = document.find(open, at) + open.size();
        titles.push_back(document.substr(title, document.find('<', title) - title));
    }
    return titles;
}

// Three pages titled "Library 1" to "Library 3", each the first page of the two-page fixture.
std::string threePageDocument()
{
    const std::string two = fixture("two-pages.kbx");
    const size_t first = two.find("<kov_canvas ");
    const std::string end = "</kov_canvas>";
    const size_t after = two.find(end, first) + end.size();
    std::string pages;
    for (int k = 1; k <= 3; ++k) {
        std::string page = two.substr(first, after - first);
        const std::string untitled = ">Untitled<";
        page.replace(page.find(untitled), untitled.size(), ">Library " + std::to_string(k) + "<");
        pages += page;
    }
    return two.substr(0, first) + pages + two.substr(two.find("</kov_canvas-list>"));
}

// The pixels of area in the shot that are plainly of one colour.
int pixelsWhere(const QImage& shot, const QRect& area, bool (*plain)(const QColor&))
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x)
            count += plain(shot.pixelColor(x, y));
    return count;
}

int redPixels(const QImage& shot, const QRect& area)
{
    return pixelsWhere(
        shot, area, [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
}

int greenPixels(const QImage& shot, const QRect& area)
{
    return pixelsWhere(
        shot, area, [](const QColor& c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; });
}

class LibraryEndToEnd : public ScreenAppFixture {
protected:
    void SetUp() override
    {
        ScreenAppFixture::SetUp();
        // The recycle bin of the session's own.
        Set("XDG_DATA_HOME", root_ / "data");
    }

    // The library a class manager left: "My Library" with a red picture and its thumbnail, or
    // without.
    void SeedLibrary(bool picture = true)
    {
        ASSERT_TRUE(factory_->CreateDatabase(text(Documents() / "LibraryDB.db")));
        ASSERT_TRUE(factory_->CreateCollectionDAO()->CreateTable());
        ASSERT_TRUE(factory_->CreateItemDAO()->CreateTable());
        CollectionRecord root;
        root.SetDirectory(text(Documents()));
        root.SetTitle(QStringLiteral("My Library"));
        root.SetLibraryRoot(text(Documents()));
        rootID_ = factory_->CreateCollectionDAO()->Insert(root);
        ASSERT_GT(rootID_, 0);
        if (!picture)
            return;
        QImage red(200, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(text(Documents() / "My Library" / "sun.png")));
        ASSERT_TRUE(
            red.scaled(64, 64).save(text(Documents() / "My Library" / "Zel_thumbnail_tmp" / "sun.png.png")));
        ItemRecord sun;
        sun.SetCollectionID(rootID_);
        sun.SetType(3);
        sun.SetTitle(QStringLiteral("sun.png"));
        sun.SetSize(QStringLiteral("200 x 100"));
        ASSERT_TRUE(factory_->CreateItemDAO()->Insert(sun));
    }

    QImage Screenshot(const std::string& name)
    {
        const std::filesystem::path shot = root_ / (name + ".png");
        commandOutput("import -window root '" + shot.string() + "'");
        if (const char* keep = std::getenv("LIBRARY_E2E_SHOTS"))
            std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                std::filesystem::copy_options::overwrite_existing);
        return QImage(text(shot));
    }

    // Window > Resource Library, by the place the menu log gives the item.
    bool ChooseResourceLibrary() { return ChooseMenuItem(457, 7525); }

    // The item of the menu of the panel button at buttonX, by the place the menu log gives it.
    bool ChooseMenuItem(int buttonX, int id)
    {
        const auto panel = visibleWindow("^boardapp$", 600);
        if (!panel)
            return false;
        xdotool("windowraise " + panel->first);
        xdotool("mousemove --sync " + std::to_string(panel->second.x + buttonX + 25) + " "
            + std::to_string(panel->second.y + 15) + " click 1");
        for (int i = 0; i < 100; ++i) {
            // The last showing of the item: the log keeps every menu shown.
            const std::vector<LoggedMenu> menus = ParseMenuLog(fileText(root_ / "menus"));
            for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu)
                for (const LoggedMenuItem& item : *menu)
                    if (item.id == unsigned(id)) {
                        xdotool("mousemove --sync " + std::to_string(item.x + item.width / 2) + " "
                            + std::to_string(item.y + item.height / 2) + " click 1");
                        return true;
                    }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The library shown and moved to the right of the board; its place.
    std::optional<Place> OpenLibrary(std::vector<std::string> arguments = {})
    {
        app_ = std::make_unique<BoardAppProcess>(std::move(arguments), root_ / "stderr", root_);
        for (int i = 0; i < 600 && !visibleWindow("^boardapp$", 600); ++i)
            std::this_thread::sleep_for(100ms);
        std::this_thread::sleep_for(1500ms);
        if (!ChooseResourceLibrary())
            return std::nullopt;
        std::optional<std::pair<std::string, Place>> library;
        for (int i = 0; i < 100 && !(library = visibleWindow("^Resource Library$", 200)); ++i)
            std::this_thread::sleep_for(100ms);
        if (!library)
            return std::nullopt;
        xdotool("windowmove " + library->first + " 1000 300");
        std::this_thread::sleep_for(800ms);
        return placeOf(library->first);
    }

    // "Lesson.kbx" of three pages in "My Library", each page's picture plain green.
    void SeedDocument()
    {
        const std::filesystem::path library = Documents() / "My Library";
        ASSERT_TRUE(writeFileAtomically(library / "Lesson.kbx", threePageDocument()));
        std::filesystem::create_directories(library / "Zel_thumbnail_tmp" / "Lesson");
        QImage page(96, 72, QImage::Format_RGB32);
        page.fill(Qt::green);
        for (int k = 1; k <= 3; ++k)
            ASSERT_TRUE(
                page.save(text(library / "Zel_thumbnail_tmp" / "Lesson" / (std::to_string(k) + ".png"))));
        ItemRecord document;
        document.SetCollectionID(rootID_);
        document.SetType(4);
        document.SetTitle(QStringLiteral("Lesson.kbx"));
        document.SetPage(QStringLiteral("3"));
        ASSERT_TRUE(factory_->CreateItemDAO()->Insert(document));
    }

    std::unique_ptr<DataAccess::CFactoryResource> factory_ = DataAccess::NewFactoryDLLSQLite();
    int rootID_ = -1;
};

TEST_F(LibraryEndToEnd, APictureOfTheLibraryGoesOnThePageAndTheClassManagersNoticeRebuildsTheTree)
{
    SeedLibrary();
    app_ = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !visibleWindow("^boardapp$", 600); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(ChooseResourceLibrary()) << Errors();
    std::optional<std::pair<std::string, Place>> library;
    for (int i = 0; i < 100 && !(library = visibleWindow("^Resource Library$", 200)); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(library) << "the library never showed\n" << Errors();
    EXPECT_EQ(library->second.width, 265);
    EXPECT_EQ(library->second.height, 372);
    xdotool("windowmove " + library->first + " 1000 300");
    std::this_thread::sleep_for(800ms);
    library->second = placeOf(library->first);
    const int left = library->second.x, top = library->second.y;

    // The picture section is the second: its thumbnail under the two header rows of the view.
    const QRect thumbnail(left + 16 + 21, top + 173 + 32 + 4, 64, 64);
    QImage shot = Screenshot("library");
    EXPECT_GT(redPixels(shot, thumbnail), 3000) << "sun.png's thumbnail in the picture section";
    const QRect page(0, 0, 990, 800);
    const int redBefore = redPixels(shot, page);

    xdotool("mousemove --sync " + std::to_string(thumbnail.center().x()) + " "
        + std::to_string(thumbnail.center().y()) + " click --repeat 2 --delay 80 1");
    int redAfter = redBefore;
    for (int i = 0; i < 50 && redAfter < redBefore + 15000; ++i) {
        std::this_thread::sleep_for(100ms);
        redAfter = redPixels(Screenshot("inserted"), page);
    }
    EXPECT_GE(redAfter, redBefore + 15000) << "the 200 by 100 picture on the page\n" << Errors();

    // The class manager adds a collection and says so: the tree shows it under the root.
    CollectionRecord maths;
    maths.SetDirectory(text(Documents() / "My Library"));
    maths.SetTitle(QStringLiteral("Maths"));
    maths.SetLibraryRoot(text(Documents()));
    maths.SetParentID(rootID_);
    ASSERT_GT(factory_->CreateCollectionDAO()->Insert(maths), 0);
    const QRect tree(left + 15, top + 21, 235, 148);
    const QImage treeBefore = Screenshot("tree-before").copy(tree);
    const auto window = FindWindowEndpoint(std::nullopt, u"Resource Library");
    ASSERT_TRUE(window);
    const std::u16string notice = u"QuorPlusInterProcess";
    ASSERT_TRUE(SendCopyData(*window, 0,
        std::span(reinterpret_cast<const BYTE*>(notice.c_str()), (notice.size() + 1) * 2), kTimeoutMs));
    std::this_thread::sleep_for(800ms);
    EXPECT_NE(Screenshot("tree-after").copy(tree), treeBefore) << "the tree drew the new collection";

    EXPECT_EQ(fileText(root_ / "boxes").find("deleted"), std::string::npos);
    EXPECT_EQ(Errors().find("resource library is not built yet"), std::string::npos) << Errors();
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// Two lines drawn, selected with Select All and dragged with the select tool onto the
// library's item view: each becomes a single-graphic file of "My Library" with its thumbnail
// and an item row, and the class manager is told of the folder.
TEST_F(LibraryEndToEnd, SelectedGraphicsDroppedOnTheLibraryAreKeptAsItems)
{
    SeedLibrary();
    CopyDataRecorder manager(std::nullopt, u"Management System");
    ASSERT_TRUE(manager.Listening());
    const std::optional<Place> library = OpenLibrary();
    ASSERT_TRUE(library) << "the library never showed\n" << Errors();
    // Two lines with the line tool (pen strokes drawn close in time would make one group).
    xdotool("mousemove --sync " + std::to_string(32 + 44 * 1 + 20) + " 760 click 1");
    std::this_thread::sleep_for(500ms);
    for (const int y : {350, 500}) {
        xdotool("mousemove --sync 400 " + std::to_string(y) + " mousedown 1");
        for (int x = 415; x <= 700; x += 15)
            xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y + (x - 400) / 3));
        xdotool("mouseup 1");
        std::this_thread::sleep_for(300ms);
    }
    xdotool("mousemove --sync " + std::to_string(32 + 44 * 4 + 20) + " 760 click 1"); // the select tool
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(ChooseMenuItem(71, 658)) << "Edit > Select All\n" << Errors();
    std::this_thread::sleep_for(500ms);
    const int toX = library->x + 16 + 100, toY = library->y + 173 + 90;
    xdotool("mousemove --sync 550 400 mousedown 1");
    for (int step = 1; step <= 20; ++step)
        xdotool("mousemove --sync " + std::to_string(550 + (toX - 550) * step / 20) + " "
            + std::to_string(400 + (toY - 400) * step / 20));
    std::this_thread::sleep_for(300ms);
    xdotool("mouseup 1");

    const std::filesystem::path folder = Documents() / "My Library";
    for (int i = 0; i < 100 && !std::filesystem::exists(folder / "QuorGraphic2.kbg"); ++i)
        std::this_thread::sleep_for(100ms);
    Screenshot("kept");
    for (const char* name : {"QuorGraphic1.kbg", "QuorGraphic2.kbg"}) {
        EXPECT_NE(fileText(folder / name).find("<kov_graphic_doc"), std::string::npos) << name << "\n"
                                                                                       << Errors();
        const QImage thumbnail(text(folder / "Zel_thumbnail_tmp" / (std::string(name) + ".png")));
        EXPECT_EQ(thumbnail.size(), QSize(64, 64)) << name;
        if (const char* keep = std::getenv("LIBRARY_E2E_SHOTS"))
            thumbnail.scaled(256, 256).save(QString::fromLocal8Bit(keep) + QStringLiteral("/")
                + QString::fromLatin1(name) + QStringLiteral(".png"));
        int ink = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ink += qGray(thumbnail.pixel(x, y)) < 128;
        EXPECT_GT(ink, 20) << name << ": the line drawn in its thumbnail";
    }
    ItemRecord query;
    query.SetID(-1);
    query.SetCollectionID(rootID_);
    query.SetTitle(QStringLiteral("QuorGraphic%"));
    const std::vector<ItemRecord> rows = factory_->CreateItemDAO()->Select(query);
    ASSERT_EQ(rows.size(), 2u);
    for (const ItemRecord& row : rows) {
        EXPECT_EQ(row.GetType(), 5);
        EXPECT_EQ(row.GetPage(), QStringLiteral("1"));
    }
    const std::vector<IpcMessage> told = manager.WaitForMessages(1, kTimeoutMs);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(told[0].payload.data())), text(folder));
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// A library document opens on its three pages; a double click on page 2 puts it after the
// board's current page, a drag of page 3 onto the board puts that one after it; File > Save
// writes the board's document with both.
TEST_F(LibraryEndToEnd, ALibraryDocumentsPagesGoIntoTheBoardsDocument)
{
    SeedLibrary(false);
    SeedDocument();
    const std::filesystem::path board = root_ / "Stunde.kbx";
    ASSERT_TRUE(writeFileAtomically(board, fixture("two-pages.kbx")));
    const std::optional<Place> library = OpenLibrary({board.string()});
    ASSERT_TRUE(library) << "the library never showed\n" << Errors();
    const int left = library->x + 16, top = library->y + 173;

    // The documents section is the fourth: its thumbnail under four header rows.
    const QRect item(left + 21, top + 4 * 16 + 4, 64, 64);
    EXPECT_GT(greenPixels(Screenshot("document-item"), item), 3000) << "Lesson.kbx's first page";
    xdotool("mousemove --sync " + std::to_string(item.center().x()) + " " + std::to_string(item.center().y())
        + " click --repeat 2 --delay 80 1");
    // The page view: two thumbnails a row under the title row, the third row cut by its foot.
    const auto thumbnail = [&](int index) {
        return QRect(left + index % 2 * 107 + 21, top + 17 + index / 2 * 107 + 4, 64, 64)
            & QRect(left, top, 232, 163);
    };
    QImage shot;
    for (int i = 0; i < 50 && greenPixels(shot, thumbnail(2)) < 2000; ++i) {
        std::this_thread::sleep_for(100ms);
        shot = Screenshot("document-pages");
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(greenPixels(shot, thumbnail(k)), thumbnail(k).width() * thumbnail(k).height() * 9 / 10)
            << "page " << k + 1 << "'s thumbnail\n"
            << Errors();
    EXPECT_LT(greenPixels(shot, thumbnail(3)), 100) << "no fourth page";
    // The Back button's picture in the title row.
    const QImage back = shot.copy(left + 159, top, 22, 16);
    EXPECT_NE(back.pixel(0, 0), back.pixel(11, 8)) << "a picture, not a plain box";

    const QPoint second = thumbnail(1).center();
    xdotool("mousemove --sync " + std::to_string(second.x()) + " " + std::to_string(second.y())
        + " click --repeat 2 --delay 80 1");
    std::this_thread::sleep_for(800ms);
    const QPoint third = thumbnail(2).center();
    xdotool(
        "mousemove --sync " + std::to_string(third.x()) + " " + std::to_string(third.y()) + " mousedown 1");
    for (int step = 1; step <= 20; ++step)
        xdotool("mousemove --sync " + std::to_string(third.x() + (500 - third.x()) * step / 20) + " "
            + std::to_string(third.y() + (400 - third.y()) * step / 20));
    std::this_thread::sleep_for(300ms);
    xdotool("mouseup 1");
    std::this_thread::sleep_for(800ms);
    Screenshot("pages-inserted");

    const auto stamp = std::filesystem::last_write_time(board);
    ASSERT_TRUE(ChooseMenuItem(17, 57603)) << "File > Save\n" << Errors();
    for (int i = 0; i < 100 && std::filesystem::last_write_time(board) == stamp; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pageTitles(fileText(board)),
        (std::vector<std::string>{"Untitled", "Library 2", "Library 3", "Untitled"}))
        << Errors();
    EXPECT_EQ(Errors().find("resource library is not built yet"), std::string::npos) << Errors();
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// The picture section's preview button shows the chosen picture in the preview at its own size
// in the middle of the area; Back returns to the items.
TEST_F(LibraryEndToEnd, APicturePreviewsInTheMiddleOfItsArea)
{
    SeedLibrary();
    const std::optional<Place> library = OpenLibrary();
    ASSERT_TRUE(library) << "the library never showed\n" << Errors();
    const int left = library->x + 16, top = library->y + 173;
    const auto click = [&](int x, int y) {
        xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(300ms);
    };
    click(left + 21 + 32, top + 32 + 4 + 32); // sun.png
    click(left + 159 + 11, top + 16 + 8); // the picture section's preview button
    // 200 by 100 in the 232 by 148 area under the title row: at (16, 24) of it.
    const QRect picture(left + 16, top + 17 + 24, 200, 100);
    QImage shot;
    for (int i = 0; i < 50 && redPixels(shot, picture) < 19000; ++i) {
        std::this_thread::sleep_for(100ms);
        shot = Screenshot("picture-preview");
    }
    EXPECT_GT(redPixels(shot, picture), 19000) << Errors();
    EXPECT_LT(redPixels(shot, QRect(left, top + 17, 232, 148)), 20200) << "nothing beyond it";
    click(left + 176 + 11, top + 8); // Back
    EXPECT_LT(redPixels(Screenshot("picture-back"), picture), 5000) << "the items again";
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// A video of the library previewed with the simulated sound output: its frames show in the
// video area, pause keeps the picture still, a step past the end of the short clip leaves it
// paused at the start, and Back returns to the items.
TEST_F(LibraryEndToEnd, AVideoOfTheLibraryPreviewsPausesAndSteps)
{
    SeedLibrary(false);
    const std::filesystem::path library = Documents() / "My Library";
    media::fixtures::ClipShape clip;
    clip.frames = 50; // five seconds
    clip.audioSeconds = 5;
    ASSERT_TRUE(media::fixtures::WriteAsf(library / "clip.wmv", clip));
    ItemRecord video;
    video.SetCollectionID(rootID_);
    video.SetType(2);
    video.SetTitle(QStringLiteral("clip.wmv"));
    ASSERT_TRUE(factory_->CreateItemDAO()->Insert(video));
    Set("SUITE_SIMULATED_AUDIO", "1");
    const std::optional<Place> place = OpenLibrary();
    ASSERT_TRUE(place) << "the library never showed\n" << Errors();
    const int left = place->x + 16, top = place->y + 173;
    const auto click = [&](int x, int y) {
        xdotool("mousemove --sync " + std::to_string(left + x) + " " + std::to_string(top + y) + " click 1");
        std::this_thread::sleep_for(300ms);
    };
    // The video section is the third: its thumbnail under three header rows.
    click(21 + 32, 3 * 16 + 4 + 32);
    click(159 + 11, 2 * 16 + 8); // its preview button
    const QRect area(left + 40, top + 30, 150, 100);
    const auto frame = [&](const std::string& name) { return Screenshot(name).copy(area); };
    const auto grey = [](const QImage& picture) {
        const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        return c.red() == c.green() && c.green() == c.blue() && c.red() < 230;
    };
    QImage shown;
    for (int i = 0; i < 50 && !grey(shown = frame("media-playing")); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(grey(shown)) << "the clip's frames in the video area\n" << Errors();

    click(14 + 10, 147 + 8); // pause
    const QImage paused = frame("media-paused");
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(frame("media-still"), paused) << "paused, the picture stays";
    click(210 + 11, 147 + 8); // a step forward past the end of the five seconds
    // The step's picture may take a while on a loaded machine; once it stands, it stays: a clip
    // playing again would show a new frame within the next second.
    QImage stepped = frame("media-stepped");
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(300ms);
        const QImage later = frame("media-stepped");
        if (later == stepped)
            break;
        stepped = later;
    }
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(frame("media-stepped-later"), stepped) << "still paused";

    click(176 + 11, 8); // Back
    EXPECT_FALSE(grey(frame("media-back"))) << "the items again";
    EXPECT_EQ(fileText(root_ / "boxes").find("failed"), std::string::npos) << fileText(root_ / "boxes");
    EXPECT_EQ(Errors().find("not built yet"), std::string::npos) << Errors();
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

} // namespace
