#pragma once
// The window layer's colour values (0x00BBGGRR) as Qt colours.

#include "platform/base/WinTypes.h"

#include <QColor>

inline QColor ColorRefToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
