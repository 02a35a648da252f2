#pragma once
// The fake flash plug-in loaded as the process's plug-in library, a page in a document whose
// change notices are counted, and flash items on it.

#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/media/tests/FakeFlashPlugin.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/settings/Registry.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/ui/CWnd.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace flash {

inline const char16_t kSettingKey[] = u"Software\\boardapp\\FlashPlayer";

// A settings folder of the test's own for its life, so that tests running side by side never
// see each other's plug-in setting.
class PrivateSettings {
public:
    PrivateSettings()
    {
        if (const char* root = std::getenv("SUITE_SETTINGS_ROOT"))
            saved = root;
        setenv("SUITE_SETTINGS_ROOT", folder.path().toUtf8().constData(), 1);
    }
    ~PrivateSettings()
    {
        if (saved)
            setenv("SUITE_SETTINGS_ROOT", saved->c_str(), 1);
        else
            unsetenv("SUITE_SETTINGS_ROOT");
    }
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    QTemporaryDir folder;
    std::optional<std::string> saved;
};

// The fake plug-in library's path, which the test target names (FlashFixtures.cpp).
const char* FakePluginLibrary();

inline void UsePluginLibrary(const char* path)
{
    const std::u16string name = QString::fromUtf8(path).toStdU16String();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(
                  HKEY_LOCAL_MACHINE, kSettingKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, u"PluginLibrary", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
        DWORD((name.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

class CountingObserver : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++notices; }
    int notices = 0;
};

class FlashPage : public testing::Test {
protected:
    void SetUp() override
    {
        Graphic::GraphicInit();
        audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
        resetFakeFlashLog();
        UsePluginLibrary(FakePluginLibrary());
        ASSERT_EQ(FlashReader().InitializeNPSWFLibrary(), 1);
        page = new Canvas(nullptr, nullptr, nullptr);
        document->insertCanvas(-1, {page, nullptr});
        page->Attach(&observer);
        movie = dir.filePath(QStringLiteral("movie.swf"));
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'm'));
    }
    void TearDown() override
    {
        page->Detach(&observer);
        document.reset();
        clipWindow.reset();
        FlashReader::NPSWFLibraryDestructor();
        audio::UseSimulatedAudio(nullptr);
    }

    FakeFlashLog& Log() { return fakeFlashLog(); }

    // An item of the file type on the page and in its media list.
    VideoGraphic* AddItem(int fileType, float width = 432, float height = 345)
    {
        auto* item = new VideoGraphic(10, 10, width, height);
        item->SetVideoFileType(fileType);
        page->GetRootGraphic()->AddSubgraphic(item);
        page->mediaGraphics.push_back(item);
        return item;
    }

    // The item's flash window made and its movie opened, as the whiteboard does.
    void OpenMovie(VideoGraphic* item)
    {
        item->CreateFlashDlg();
        item->flashDlg.AttachAVideoGraphic(item);
        item->flashDlg.SetDrawableHDC(static_cast<paint::Bitmap*>(item->picture));
        ASSERT_EQ(item->flashDlg.InitializePlugin(&item->flashDlg, movie, false, QString()), 1);
        observer.notices = 0; // from here on, only what the flash window announces
    }

    // A silent clip of the test's opened in the item's clip player and playing.
    void PlayClip(VideoGraphic* item)
    {
        const std::filesystem::path clip = std::filesystem::path(dir.path().toStdString()) / "clip.avi";
        if (!clipWindow) {
            AviClipShape shape;
            ASSERT_TRUE(WriteAviClip(clip, shape));
            clipWindow = std::make_unique<CWnd>();
            ASSERT_TRUE(clipWindow->CreateEx(0, QString(), QString(), 0, RECT{0, 0, 64, 32}, nullptr, 0));
        }
        ASSERT_EQ(item->aviPlayer.OpenFile(clipWindow->GetSafeHwnd(), clip.c_str(), item->picture), 1);
        ASSERT_EQ(item->aviPlayer.Play(1.0f), 1);
    }

    // What the plug-in does when its picture changed.
    void RequestRedraw(CFlashDlg& dialog) { Log().browser->invalidaterect(dialog.GetPlugin(), nullptr); }

    int Paints() const
    {
        int count = 0;
        for (const NPEvent& event : fakeFlashLog().events)
            count += event.event == WM_PAINT;
        return count;
    }

    PrivateSettings settings;
    QTemporaryDir dir;
    QString movie;
    std::unique_ptr<CWnd> clipWindow;
    std::unique_ptr<LxDocument> document = std::make_unique<LxDocument>();
    Canvas* page = nullptr;
    CountingObserver observer;
};

} // namespace flash
