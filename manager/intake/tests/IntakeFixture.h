/*
 * Gives intake tests a collection folder on disk, a manager window that passes its timer on,
 * scripted message boxes, and helpers that write source files. SetUp resets state shared by the
 * whole process, then creates the window, then the intake that refers to it; TearDown lets go in
 * the opposite direction. ManagerPage and WritePicture do not depend on IntakeFixture, so other
 * fixtures can use them alone.
 */
#pragma once
// A library collection folder of the test's own, the library manager's window with the intake's
// services on it, the program's flash dialog, message boxes answered from a list, and the media
// files the tests take in.

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashReader.h"
#include "canvas/media/tests/FlashFixtures.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "manager/intake/CLibraryIntake.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace intaketest {

// The library manager as far as the intake sees it: its services, timer 0 and painted count.
class ManagerPage : public CWnd {
public:
    // Borrowed from the fixture. It is null before SetUp has finished and again during TearDown,
    // and a timer that fires then is ignored.
    CLibraryIntake* intake = nullptr;
    int painted = 0;

protected:
    void OnTimer(UINT_PTR id) override
    {
        if (intake)
            intake->OnTimer(id);
    }
};

// A document of pages of the given sizes, each covered by a rectangle of the colour.
inline bool WriteDocument(
    const QString& path, const std::vector<std::pair<float, float>>& pages, uint32_t colour)
{
    LxDocument document;
    for (const auto& [width, height] : pages) {
        auto* page = new Canvas(nullptr, nullptr, nullptr);
        page->size = paint::SizeF(width, height);
        // Covers the page from corner to corner, with the outline in the fill's colour, so the
        // page shows one colour up to its edge.
        auto* cover = new ChangingShapeGraphic(0, 0, width, height);
        cover->SetShapeType(0);
        cover->graphicData.drawsFill = 1;
        cover->graphicData.fillColor = colour;
        cover->graphicData.strokeColor = colour;
        page->GetRootGraphic()->AddSubgraphic(cover);
        document.insertCanvas(-1, CCanvasData{page, nullptr});
    }
    LxDocArchiver archiver;
    // Fills the archiver in memory; the file appears with the save below, whose success is the
    // result.
    document.encode(archiver);
    return bool(archiver.m_document.save(path.toStdString()));
}

inline bool WritePicture(const QString& path, int width, int height, QRgb colour, int dpi = 96)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    // Qt stores dots per metre: 96 dpi is 3779.5, and adding 0.5 before the cut to an integer
    // gives 3780. MakeThumbnailPicture copies this resolution, so dpi also decides how large a
    // caption turns out.
    picture.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    picture.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    return picture.save(path, "PNG");
}

class IntakeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
        CodingObject::RegisterRunTimeClasses();
        Graphic::GraphicInit();
        // Flash runs against a fake plug-in library. Its log and the flags below are global and
        // would carry over from the previous test.
        flash::UsePluginLibrary(flash::FakePluginLibrary());
        resetFakeFlashLog();
        CFlashDlg::SetIsFirstInsertFlash(true);
        CFlashDlg::flvPaintCount = 0;
        g_bFlashThumbDone = 0;
        // The makers that save thumbnails do not create this folder.
        ASSERT_TRUE(QDir().mkpath(Collection() + QStringLiteral("/Zel_thumbnail_tmp")));
        ASSERT_TRUE(page.CreateEx(
            0, QString(), QStringLiteral("Resource Management"), 0, RECT{0, 0, 200, 100}, nullptr, 0));
        intake = std::make_unique<CLibraryIntake>(page, dir.path(), [this] { ++page.painted; });
        page.intake = intake.get();
        // Boxes are answered in the order of answers, and with IDOK once that is empty.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            told << text;
            if (answers.empty())
                return int(IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // The presenter captures this fixture, so it has to be gone before the fixture is.
        SetMessageBoxPresenter({});
        page.intake = nullptr;
        intake.reset();
        page.DestroyWindow();
        FlashReader::NPSWFLibraryDestructor();
        CFlashDlg::SetIsFirstInsertFlash(true);
        audio::UseSimulatedAudio(nullptr);
    }

    QString Collection() const { return dir.filePath(QStringLiteral("My Library")); }
    QString Source(const QString& name) const { return dir.filePath(QStringLiteral("in/") + name); }
    QString Thumbnail(const QString& name) const
    {
        // The file's own extension stays: "a.jpg" gives "a.jpg.png".
        return Collection() + QStringLiteral("/Zel_thumbnail_tmp/") + name + QStringLiteral(".png");
    }
    MaterialIntake::Tell Teller()
    {
        return [](const QString& text, const QString& caption, UINT type) {
            // Goes through the presenter set in SetUp, so these texts land in told and take their
            // replies from answers.
            return MessageBox(nullptr, text, caption, type);
        };
    }

    flash::PrivateSettings settings;
    QTemporaryDir dir;
    ManagerPage page;
    std::unique_ptr<CLibraryIntake> intake;
    QStringList told;
    std::deque<int> answers;
};

} // namespace intaketest
