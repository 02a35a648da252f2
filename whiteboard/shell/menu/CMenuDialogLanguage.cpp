// The Language entries of the Setting menu.
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

namespace {

// The language of each entry, from Dutch (4082) to Simplified Chinese (4101).
constexpr uint16_t kLanguageOfEntry[] = {0x0413, 0x041F, 0x0401, 0x0404, 0x0405, 0x0409, 0x0809, 0x0C09,
    0x040B, 0x040C, 0x0407, 0x0410, 0x0411, 0x0415, 0x0816, 0x0419, 0x0C0A, 0x080A, 0x041E, 0x0804};

} // namespace

void CMenuDialog::OnLanguage(UINT id)
{
    if (id < MenuId::LanguageFirst || id > MenuId::LanguageLast)
        return;
    app_.SwitchLanguage(kLanguageOfEntry[id - MenuId::LanguageFirst]);
}
