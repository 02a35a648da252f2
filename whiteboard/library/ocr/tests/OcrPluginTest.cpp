/*
 * Tests the finding, loading and use of text recognition plugins with real files in a temporary
 * folder and shared libraries that are really loaded. The base fixture supplies the folder and
 * collects message boxes in place of showing them; the derived one adds a plugin folder with a
 * fake engine that counts the instances made and freed. A run goes from PluginINFO.ini through the
 * registry and CreateInstance to Recognize and GetText, and Release ends it. The last test takes
 * the same way with the Tesseract plugin on drawn words.
 */
#include "whiteboard/library/ocr/OcrPlugin.h"

#include "platform/ui/MessageBox.h"
#include "whiteboard/library/ocr/IniKeyList.h"
#include "whiteboard/library/ocr/OcrPicture.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since QFile does not. A failed assertion here leaves this helper
// only; the calling test runs on.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

class OcrPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records a box as caption|text and answers 1 at once, so no test waits for a click.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            boxes.push_back(caption + "|" + text);
            return 1;
        });
    }
    // The presenter captures this, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { SetMessageBoxPresenter({}); }

    std::string root() const { return folder.path().toStdString(); }

    // Removes itself with its contents when the fixture is destroyed, so each test starts from an
    // empty folder.
    QTemporaryDir folder;
    std::vector<QString> boxes;
};

TEST_F(OcrPluginTest, RegistryListsTheFoldersWithAnExactDescriptionAndReadsThem)
{
    struct Case {
        const char* entry;
        const char* file; // null: a folder without files
        const char* text;
        bool listed;
        const char* library;
        std::vector<std::string> languages;
    };
    // The description's file name must match in case too. VER 0 or no VER still lists the plugin,
    // but with neither library nor languages. In "valid" the library is the first RequireDLL key
    // whatever its value, and fra drops out for its value 0, leaving eng and deu.
    const Case cases[] = {
        {"valid", "PluginINFO.ini",
            "[INIFormatVersion]\nVER=1\n[RequireDLL]\nfirst.so=0\nsecond.so=1\n"
            "[Language]\neng=1\nfra=0\ndeu=2\n",
            true, "first.so", {"eng", "deu"}},
        {"lowercase", "plugininfo.ini", "[INIFormatVersion]\nVER=1\n[RequireDLL]\nx.so=1\n", false, "", {}},
        {"version0", "PluginINFO.ini", "[INIFormatVersion]\nVER=0\n[RequireDLL]\nx.so=1\n[Language]\neng=1\n",
            true, "", {}},
        {"noversion", "PluginINFO.ini", "[RequireDLL]\nx.so=1\n[Language]\neng=1\n", true, "", {}},
        {"emptylibrary", "PluginINFO.ini", "[INIFormatVersion]\nVER=2\n[RequireDLL]\n[Language]\nita=1\n",
            true, "", {"ita"}},
        {"nodescription", "readme.txt", "x", false, "", {}},
        {"emptyfolder", nullptr, "", false, "", {}},
    };
    for (const Case& c : cases) {
        if (c.file)
            writeFile(fs::path(root()) / c.entry / c.file, c.text);
        else
            fs::create_directories(fs::path(root()) / c.entry);
    }
    writeFile(fs::path(root()) / "PluginINFO.ini", "[INIFormatVersion]\nVER=1\n"); // a file, no folder

    const OCR::PluginRegistry registry(root());
    const std::vector<OCR::Plugin*> plugins = registry.GetPlugins();
    // The system's listing order, whatever it is.
    std::vector<std::string> expected;
    // directory_iterator promises no order, but the folder does not change between the registry's
    // walk and this one, so the same order can be expected.
    for (const auto& entry : fs::directory_iterator(root()))
        for (const Case& c : cases)
            if (entry.path().filename() == c.entry && c.listed)
                expected.push_back(root() + "/" + c.entry);
    ASSERT_EQ(plugins.size(), expected.size());
    for (size_t i = 0; i < plugins.size(); ++i) {
        EXPECT_EQ(plugins[i]->Library().Folder(), expected[i]);
        for (const Case& c : cases)
            if (expected[i] == root() + "/" + c.entry) {
                EXPECT_EQ(plugins[i]->Library().FileName(), c.library) << c.entry;
                EXPECT_EQ(plugins[i]->Languages(), c.languages) << c.entry;
                EXPECT_EQ(plugins[i]->LanguageCount(), int(c.languages.size())) << c.entry;
            }
    }
}

TEST_F(OcrPluginTest, NoRootOrAnEmptyRootListsNothing)
{
    EXPECT_TRUE(OCR::PluginRegistry(root() + "/missing").GetPlugins().empty());
    EXPECT_TRUE(OCR::PluginRegistry(root()).GetPlugins().empty());
}

TEST_F(OcrPluginTest, KeyListIsCutAt512CharactersAndAnswersEmptyOutside)
{
    std::string text = "[Language]\n";
    for (int i = 0; i < 100; ++i)
        text += "key" + std::to_string(1000 + i) + "=1\n"; // 8 characters with the terminator
    writeFile(fs::path(root()) / "keys.ini", text);
    const IniKeyList keys(root() + "/keys.ini", QStringLiteral("Language"));
    EXPECT_TRUE(keys.WasCut());
    // 63 keys of 8 characters make 504, and the 6 left of 510 hold "key106", the start of key1063.
    EXPECT_EQ(keys.Count(), 64); // 510 characters: 63 whole keys and a cut one
    EXPECT_EQ(keys.GetKey(0), "key1000");
    EXPECT_EQ(keys.GetKey(62), "key1062");
    EXPECT_EQ(keys.GetKey(keys.Count()), "");
    EXPECT_EQ(keys.GetKey(-1), "");

    // A section that is not there gives no keys, which is not the same as a cut list.
    const IniKeyList none(root() + "/keys.ini", QStringLiteral("Other"));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_FALSE(none.WasCut());
}

// The fake engine's own counters, read through a handle of the test's own.
struct FakeCounts {
    int made = 0, freed = 0;
    std::string folder;
};

class FakeEngineTest : public OcrPluginTest {
protected:
    void SetUp() override
    {
        OcrPluginTest::SetUp();
        plugin = root() + "/fake";
        writeFile(fs::path(plugin) / "PluginINFO.ini",
            "[INIFormatVersion]\nVER=1\n[RequireDLL]\nocr_fake_engine.so=1\n[Language]\neng=1\n");
        // The engine is copied next to its description because the library is looked for in the
        // plugin's own folder.
        fs::copy_file(OCR_FAKE_ENGINE, fs::path(plugin) / "ocr_fake_engine.so");
    }

    FakeCounts counts()
    {
        // RTLD_NOLOAD gives a handle only if the library is loaded already, so asking for the
        // counts cannot load it. Not loaded means zero counts. The handle adds a reference, which
        // dlclose below gives back.
        void* own = dlopen((plugin + "/ocr_fake_engine.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!own)
            return {};
        using Fn = void (*)(int*, int*, const char**);
        auto read = reinterpret_cast<Fn>(dlsym(own, "FakeEngineCounts"));
        FakeCounts c;
        const char* folderText = nullptr;
        read(&c.made, &c.freed, &folderText);
        // Copied into a string while the handle is still held, since the text comes from the
        // library.
        c.folder = folderText;
        dlclose(own);
        return c;
    }

    std::string plugin;
};

struct RecordingCallback : OCR::OCRCallbackHandler {
    void OnProgress(int32_t value) override { progress.push_back(value); }
    void OnStepDone() override { ++steps; }
    std::vector<int> progress;
    int steps = 0;
};

TEST_F(FakeEngineTest, LoadsOnceForThreeRunsAndFreesEveryInstanceAtRelease)
{
    const fs::path before = fs::current_path();
    OCR::PluginRegistry registry(root());
    ASSERT_EQ(registry.GetPlugins().size(), 1u);
    OCR::Plugin& fake = *registry.GetPlugins().front();
    // Listing the plugins must not load the library; the first CreateInstance does that.
    EXPECT_FALSE(fake.Library().Loaded());

    RecordingCallback callback;
    // Two rows of stride 2 take four bytes. The first, 0xA5, is the 165 that the engine's text
    // reports.
    const uint8_t bits[] = {0xA5, 0, 0, 0};
    for (int run = 0; run < 3; ++run) {
        OCR::Interface* engine = fake.CreateInstance();
        ASSERT_NE(engine, nullptr);
        engine->callback = &callback;
        // The callback sits in the word after the table pointer, where an engine looks.
        EXPECT_EQ(reinterpret_cast<void**>(engine)[1], static_cast<void*>(&callback));
        engine->Recognize(8, 2, bits, 1, 2, "fra");
        EXPECT_STREQ(engine->GetText(), "fra 8x2 bpp 1 stride 2 first 165");
    }
    // Loading and running the engine must leave the working folder as it was.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(fake.Library().ObjectCount(), 3);
    FakeCounts c = counts();
    // Loaded once: one library, so one set of counters, holding all three.
    EXPECT_EQ(c.made, 3);
    EXPECT_EQ(c.freed, 0);
    EXPECT_EQ(c.folder, plugin);
    EXPECT_EQ(callback.progress, (std::vector<int>{50, 50, 50}));
    EXPECT_EQ(callback.steps, 3);

    // Keep the library open past the release to read what it freed.
    void* keep = dlopen((plugin + "/ocr_fake_engine.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(keep, nullptr);
    fake.Release();
    EXPECT_FALSE(fake.Library().Loaded());
    // Without the kept handle counts() would find no loaded library here and report zeros.
    c = counts();
    EXPECT_EQ(c.freed, 3);
    dlclose(keep);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FakeEngineTest, AMissingOrEscapingLibraryShowsTheBoxAndGivesNoEngine)
{
    // A library that is not there, one reached by a path through "..", and none at all. Each must
    // give exactly one box and a null engine.
    for (const char* name : {"absent.so", "../fake/ocr_fake_engine.so", ""}) {
        boxes.clear();
        writeFile(fs::path(plugin) / "PluginINFO.ini",
            std::string("[INIFormatVersion]\nVER=1\n[RequireDLL]\n") + (*name ? name : "")
                + (*name ? "=1\n" : ""));
        // The local plugin hides the fixture's string of that name, hence this->plugin. It is
        // built after the description is rewritten, so that it reads the new one.
        OCR::Plugin plugin(this->plugin);
        EXPECT_EQ(plugin.CreateInstance(), nullptr) << name;
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_TRUE(boxes[0].startsWith("t|")) << name;
    }
}

// A picture of black words on white, drawn here in a known font.
QImage renderedWords(const QString& text)
{
    QImage picture(900, 140, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

TEST_F(OcrPluginTest, TesseractPluginRecognisesRenderedEnglish)
{
    // The registry wants the folder above the plugin folders, and exactly one plugin is expected
    // in it.
    const OCR::PluginRegistry registry(fs::path(OCR_TESSOCR_FOLDER).parent_path().string());
    ASSERT_EQ(registry.GetPlugins().size(), 1u);
    OCR::Plugin& tess = *registry.GetPlugins().front();
    EXPECT_EQ(tess.Library().FileName(), "tessocr.so");
    ASSERT_FALSE(tess.Languages().empty());
    EXPECT_EQ(tess.Languages().front(), "eng");

    OCR::Interface* engine = tess.CreateInstance();
    ASSERT_NE(engine, nullptr);
    RecordingCallback callback;
    engine->callback = &callback;
    const QImage bits = OcrPicture::MakeOneBitPicture(renderedWords(QStringLiteral("Quick brown fox")));
    // The stride has to be passed along because QImage pads its rows to 32 bits: 900 pixels need
    // 113 bytes but take 116.
    engine->Recognize(uint32_t(bits.width()), uint32_t(bits.height()), bits.constBits(), 1,
        int32_t(bits.bytesPerLine()), "eng");
    // simplified() drops the line end after the words and joins runs of white space, so only the
    // words are compared.
    EXPECT_EQ(QString::fromUtf8(engine->GetText()).simplified(), QStringLiteral("Quick brown fox"));
    EXPECT_EQ(callback.steps, 1);
    ASSERT_FALSE(callback.progress.empty());
    // Intermediate progress values are left open; the last one must be 100.
    EXPECT_EQ(callback.progress.back(), 100);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
