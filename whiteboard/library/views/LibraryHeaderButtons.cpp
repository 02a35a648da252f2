/*
 * Builds and moves a row of three picture buttons that share one left edge. Create must run first,
 * because it makes the buttons and stores the edge that MoveTo measures from. HideViewButtons then
 * leaves Back alone in the row.
 */
#include "whiteboard/library/views/LibraryHeaderButtons.h"

#include "whiteboard/library/views/AssetPath.h"

void LibraryHeaderButtons::Create(CWnd* parent, const QString& installFolder, int backX)
{
    m_nBackX = backX;
    const auto picture = [&](const char* name) {
        return AssetPath::Find(
            installFolder, QStringLiteral("ToolBarDialogImage/MyLibraryDialog/") + QLatin1String(name));
    };
    const auto button = [&](CHoverPNGButton& b, UINT id, const QString& caption, const char* normal,
                            const char* selected, int x) {
        b.Create(caption, WS_VISIBLE | BS_OWNERDRAW, RECT{x, 0, x + 1, 1}, parent, id);
        // Two of the three pictures are the same here; the view buttons pass one file for all
        // three, so they look alike in every one.
        b.LoadPNG(picture(normal), 'o');
        b.LoadPNG(picture(normal), 'p');
        b.LoadPNG(picture(selected), 'q');
        b.MoveTo(x, 0);
    };
    button(m_back, IDC_BACK, QStringLiteral("Back"), "MyLibrary-ReturnButton-Normal.png",
        "MyLibrary-ReturnButton-Select.png", backX);
    button(m_thumbnail, IDC_THUMBNAIL, QStringLiteral("Thumbnail"), "MyLibrary-ListOption-Disable.png",
        "MyLibrary-ListOption-Disable.png", backX + 22);
    button(m_record, IDC_RECORD, QStringLiteral("Record"), "MyLibrary-ViewOption-Disable.png",
        "MyLibrary-ViewOption-Disable.png", backX + 39);
}

void LibraryHeaderButtons::MoveTo(int y)
{
    // The widths give the offsets: 22 for Back, then 22 + 17 = 39, so the buttons touch without a
    // gap.
    m_back.MoveWindow(m_nBackX, y, 22, 16);
    m_thumbnail.MoveWindow(m_nBackX + 22, y, 17, 16);
    m_record.MoveWindow(m_nBackX + 39, y, 17, 16);
}

void LibraryHeaderButtons::HideViewButtons()
{
    m_thumbnail.ShowWindow(SW_HIDE);
    m_record.ShowWindow(SW_HIDE);
}
