#pragma once
// Registered clipboard and drag formats: a name gets a number from 0xC000 on, the same
// number for the same name (compared without case) for the life of the process, as
// RegisterClipboardFormat gives. On the desktop a format travels as the MIME type
// "application/x-boardapp-suite.<name>", so two processes of the suite agree by name.

#include "platform/base/WinTypes.h"

#include <QString>

UINT RegisterClipboardFormatW(const QString& name);
// The registered name of a format; empty for a number never registered.
QString GetClipboardFormatName(UINT format);
QString ClipboardFormatMimeType(UINT format);
