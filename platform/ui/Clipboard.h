#pragma once
// The desktop clipboard as the programs use it: its whole content is read or replaced at once.
// A registered format (ClipboardFormats.h) travels as its MIME type, so the suite's programs
// find each other's data by name; a picture is offered to other programs as PNG and BMP (and
// read from them in any form Qt decodes), text as plain text.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <map>

struct ClipboardContent {
    std::map<UINT, QByteArray> formats; // registered formats by number
    QImage picture; // null when none
    QString text;
    bool hasText = false;

    bool Has(UINT format) const { return formats.count(format) != 0; }
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // False when the clipboard cannot be opened now (no display, or it answers nothing).
    virtual bool Read(ClipboardContent& content) = 0;
    // Replaces what the clipboard held; an empty content empties it. False when it cannot be
    // opened.
    virtual bool Write(const ClipboardContent& content) = 0;

    // The clipboard of the desktop the program runs on (Qt's clipboard).
    static Clipboard& Desktop();
};
