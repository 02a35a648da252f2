#pragma once
// What every archive fuzz target needs before its first input: the application object text
// boxes need for their editor window, and the graphic classes the reader creates by name.

#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"

#include <QApplication>
#include <cstdlib>

namespace archivefuzz {

inline void SetUpOnce()
{
    static const bool done = [] {
        if (!QCoreApplication::instance()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            static int argc = 1;
            static char name[] = "archive_fuzz";
            static char* argv[] = {name, nullptr};
            static QApplication application(argc, argv);
        }
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // Registered here too in case the library's table does not hold them yet.
        CodingObject::registerClass(
            "group_graphic", [] { return static_cast<CodingObject*>(new GroupGraphic); });
        CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
        return true;
    }();
    (void)done;
}

} // namespace archivefuzz
