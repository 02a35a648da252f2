// The string tables' message boxes show through the window layer's presenter, in every program
// that installs them.
#include "support/strings/StringTableBoxes.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"

namespace {

int showStringTableBox(uint64_t owner, const char16_t* text, const char16_t* caption, unsigned int flags)
{
    return MessageBox(CWnd::FromHandle(owner), QString::fromUtf16(text ? text : u""),
        QString::fromUtf16(caption ? caption : u""), flags);
}

} // namespace

void zynUseWindowMessageBoxes()
{
    zynSetMessageBoxHandler(&showStringTableBox);
}
