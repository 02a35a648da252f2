#pragma once
// Pictures for a test, drawn into a temporary folder: each is one flat colour.

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SkinFixture : public ::testing::Test {
protected:
    QString Picture(const QString& name, int width, int height, QColor colour,
        QImage::Format format = QImage::Format_ARGB32)
    {
        QImage picture(width, height, format);
        picture.fill(colour);
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    QString Missing() const { return folder_.filePath("missing.png"); }

    QTemporaryDir folder_;
};
