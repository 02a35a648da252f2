/*
 * Gives the skin tests a temporary folder of one-colour PNG files named by id, and helpers that
 * read painted pixels, run waiting work and record commands. The constructor writes the pictures
 * before it points the kit at the folder, and the destructor clears that setting again. Size and
 * colour follow from the id, so a test can work out what to expect.
 */
#include "support/skin/tests/SkinFixture.h"

#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/ui/UiThread.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// Every window these tests create goes to a runtime folder of the binary's own.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

QSize sizeOf(UINT id)
{
    if (id >= 1001 && id <= 1008)
        return {8, 8};
    if (id >= 1009 && id <= 1012)
        return {12, 12};
    if (id >= 1013 && id <= 1028)
        return {16, 14};
    if (id >= 1029 && id <= 1032)
        return {24, 12};
    if (id >= 1033 && id <= 1036)
        return id == 1036 ? QSize(10, 12) : QSize(100, 12);
    if (id >= 1043 && id <= 1047)
        return id == 1047 ? QSize(12, 10) : QSize(12, 100);
    // Has to come before the next check, which would also match 1051.
    if (id == 1051)
        return {10, 10};
    if (id >= 1049)
        return {137, 137};
    return {300, 200};
}

} // namespace

SkinFixture::SkinFixture()
{
    for (UINT id = 1000; id <= 1051; ++id) {
        if ((id >= 1037 && id <= 1042) || id == 1044 || id == 1048)
            continue; // the kit has no such bitmaps
        const QSize size = sizeOf(id);
        Solid(size.width(), size.height(), ColourOf(id))
            .save(folder.filePath(QStringLiteral("%1.png").arg(id)));
    }
    SetSkinResourceFolder(folder.path());
}

SkinFixture::~SkinFixture()
{
    SetSkinResourceFolder(QString());
}

QImage SkinFixture::Solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QColor SkinFixture::ColourOf(UINT id)
{
    // Id 1032 gives red 8 and green 4; the fixed blue of 17 keeps every picture clear of the
    // magenta key.
    return QColor(int(id % 256), int(id / 256), 17);
}

QColor SkinFixture::PixelOf(CWnd& window, int x, int y)
{
    return window.GetWidget()->grab().toImage().pixelColor(x, y);
}

void SkinFixture::Pump()
{
    // Work that runs may queue more, so one pass might not be enough.
    for (int i = 0; i < 3; ++i) {
        UiThread::RunQueued();
        QCoreApplication::processEvents();
    }
}

CommandSink::CommandSink()
{
    CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
}

BOOL CommandSink::OnCommand(WPARAM wParam, LPARAM)
{
    commands.push_back(LOWORD(DWORD(wParam)));
    return TRUE;
}
