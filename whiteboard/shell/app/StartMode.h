#pragma once
// The start mode that another program of the suite asks for on the command line ("desktop",
// "capture2 newpage", "capture3 <picture>", ...). The arguments are read as one text, joined
// by blanks, as the launcher wrote them.

#include <QString>
#include <QStringList>

struct StartMode {
    enum Kind {
        None,
        Desktop,
        RegionCapture, // "capture1"
        ScreenCaptureNewPage, // "capture2 newpage"
        ScreenCaptureCurrentPage, // "capture2" with any other tail
        InsertPicture, // "capture3 <path>"
        Record,
        InsertVideo, // "record2 <path>"
        Camviewer,
    };

    Kind kind = None;
    QString path; // the file of InsertPicture and InsertVideo

    static StartMode Parse(const QStringList& arguments);
};
