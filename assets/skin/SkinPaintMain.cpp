// Draws the pictures of one panel's skin list into the install image:
//   skinpaint <list file> <glyph folder> <output folder>
#include "assets/skin/SkinList.h"
#include "assets/skin/SkinPainter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // The zero keeps a platform already set in the environment. The call must come before
    // QGuiApplication, which picks its platform when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // QGuiApplication removes the options it knows from argc and argv, so the arguments are
    // counted after it. Wrong usage exits with 2, any later failure with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: skinpaint <list file> <glyph folder> <output folder>\n");
        return 2;
    }
    QFile listFile(QString::fromLocal8Bit(argv[1]));
    if (!listFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "skinpaint: cannot read %s\n", argv[1]);
        return 1;
    }
    QString error;
    const auto items = SkinList::Parse(QString::fromUtf8(listFile.readAll()), &error);
    if (!items) {
        std::fprintf(stderr, "skinpaint: %s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "skinpaint: cannot make %s\n", argv[3]);
        return 1;
    }
    const SkinPainter painter(QString::fromLocal8Bit(argv[2]));
    // The first item that fails ends the run, and pictures written before it stay in the output
    // folder.
    for (const SkinItem& item : *items) {
        if (!painter.Write(item, folder, &error)) {
            std::fprintf(stderr, "skinpaint: %s: %s\n", argv[1], qPrintable(error));
            return 1;
        }
    }
    return 0;
}
