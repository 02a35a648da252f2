#pragma once
// The edit fixture's view with a folder of media files written by the test, the message boxes
// the view shows recorded, the simulated sound device, and the insertion point at its start.

#include "canvas/media/VideoGraphic.h"
#include "canvas/text/AudioGraphic.h"
#include "canvas/undo/CUndoData.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/view/view/MediaFiles.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

namespace mediatest {

class MediaFixture : public edittest::EditFixture {
protected:
    MediaFixture()
    {
        audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            messages.push_back(caption.toStdString() + ": " + text.toStdString());
            return IDOK;
        });
        InsertionPoint = POINT{100, 100};
    }
    ~MediaFixture() override
    {
        SetMessageBoxPresenter({});
        audio::UseSimulatedAudio(nullptr);
    }

public:
    // The case tables make their files through these.
    QString Path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    std::filesystem::path FsPath(const char* name) const { return Path(name).toStdString(); }

    QString Png(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(Path(name), "PNG"));
        return Path(name);
    }
    QString Avi(const char* name)
    {
        AviClipShape shape; // 32 x 16, ten frames
        EXPECT_TRUE(WriteAviClip(FsPath(name), shape));
        return Path(name);
    }
    // A plain RIFF WAVE file of 0.1 s of 16-bit mono silence: format and data chunks only,
    // which is what the sound players of graphics read.
    QString Wav(const char* name)
    {
        const uint32_t rate = 8000, dataBytes = rate / 10 * 2;
        QByteArray bytes;
        auto dword = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.append(char(v >> (8 * i)));
        };
        auto word = [&](uint16_t v) {
            bytes.append(char(v));
            bytes.append(char(v >> 8));
        };
        bytes.append("RIFF");
        dword(36 + dataBytes);
        bytes.append("WAVEfmt ");
        dword(16);
        word(1);
        word(1);
        dword(rate);
        dword(rate * 2);
        word(2);
        word(16);
        bytes.append("data");
        dword(dataBytes);
        bytes.append(QByteArray(int(dataBytes), '\0'));
        return Bytes(name, bytes);
    }
    QString Bytes(const char* name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    Graphic* OnlyChild()
    {
        EXPECT_EQ(Children().size(), 1u);
        return Children().empty() ? nullptr : Children().back();
    }
    QString TopCaption() { return History().GetTopUndoData() ? History().GetTopUndoData()->tip : QString(); }

    QTemporaryDir folder;
    std::vector<std::string> messages;
};

} // namespace mediatest
