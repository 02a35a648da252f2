/*
 * Points fontconfig at the image's set-up through the environment, and makes the dialogs' font the
 * application's default.
 */
#include "platform/ui/ProgramFonts.h"

#include <QApplication>
#include <QFont>
#include <cstdlib>

namespace ProgramFonts {

bool UseImageFontSetup(const std::filesystem::path& imageFolder)
{
    const std::filesystem::path setup = imageFolder / "fonts" / "fonts.conf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(setup, error))
        return false;
    // The final 0 keeps a value already in the environment; the answer is true in that case too,
    // since it tells only that the image has a set-up.
    setenv("FONTCONFIG_FILE", setup.c_str(), 0);
    return true;
}

QFont DialogFont()
{
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPixelSize(11);
    return font;
}

void UseDialogFont()
{
    QApplication::setFont(DialogFont());
}

} // namespace ProgramFonts
