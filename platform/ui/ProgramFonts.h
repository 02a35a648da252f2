#pragma once
// The fonts the panels are laid out for. The install image carries a font set-up
// (fonts/fonts.conf) that gives the font names the program asks for ("Tahoma", "Arial",
// "Times New Roman", the dialogs' "MS Shell Dlg") to installed fonts of the same widths.

#include <filesystem>

class QFont;

namespace ProgramFonts {

// The image's font set-up beside the program, for fontconfig; called before the application
// object is made. A set-up the user chose (FONTCONFIG_FILE) is kept; false when the image has
// none.
bool UseImageFontSetup(const std::filesystem::path& imageFolder);

// The dialogs' font, "MS Shell Dlg" of 8 points: 11 pixels, as the panels' pixel boxes expect.
QFont DialogFont();
// Makes it the font of every control that sets no other; after the application object is made.
void UseDialogFont();

} // namespace ProgramFonts
