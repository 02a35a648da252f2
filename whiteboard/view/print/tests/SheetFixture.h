#pragma once
// A document of a few pages for the sheet tests: page i holds a blue square at a place of its
// own, so a drawn cell shows which page it holds. Message boxes are written down, not shown.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/view/print/SheetSource.h"

#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

class SheetFixture : public testing::Test {
protected:
    static constexpr float kSquare = 200; // page units; a page is 1024 x 768

    static paint::PointF SquareCentre(int pageIndex)
    {
        return {100 + 110.0f * float(pageIndex) + kSquare / 2, 300 + kSquare / 2};
    }

    explicit SheetFixture(int pages = 7)
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        for (int i = 0; i < pages; ++i) {
            auto* page = new Canvas(nullptr, nullptr, nullptr);
            page->title = QStringLiteral("Page %1").arg(i + 1);
            auto* blue = new paint::Bitmap(16, 16);
            {
                paint::Graphics g(blue);
                g.FillRectangle(paint::SolidBrush(paint::Color(0xFF0000FF)), paint::RectF(0, 0, 16, 16));
            }
            const paint::PointF centre = SquareCentre(i);
            page->rootGraphic->AddSubgraphic(
                new ImageGraphic(centre.X - kSquare / 2, centre.Y - kSquare / 2, kSquare, kSquare, blue));
            document.insertCanvas(-1, {page, nullptr});
        }
        source.document = &document;
        source.currentPage = 2;
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT type) {
            boxes << text;
            return int((type & 0xF) == MB_YESNO ? IDYES : IDOK);
        });
    }
    ~SheetFixture() override
    {
        SetMessageBoxPresenter({});
        SetFileChooserPresenter({});
    }

    // The build's install image, for the dialogs' pictures.
    std::filesystem::path Image() const;
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    LxDocument document;
    SheetSource source;
    QStringList boxes;
    QTemporaryDir folder;
};
