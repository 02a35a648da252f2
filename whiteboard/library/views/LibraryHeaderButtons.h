#pragma once
// The header row the page view and the picture preview repeat from the item view: Back with
// its pictures, then the thumbnail and record buttons, disabled pictures only (their commands
// are not handled there).

#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QString>

class LibraryHeaderButtons {
public:
    static constexpr UINT IDC_THUMBNAIL = 8002, IDC_RECORD = 8003, IDC_BACK = 8004;

    // Back at (backX, 0), the two others 22 and 39 pixels right of it.
    void Create(CWnd* parent, const QString& installFolder, int backX);
    // Back alone: the two view buttons are not shown.
    void HideViewButtons();
    // The row moved to y.
    void MoveTo(int y);

    CHoverPNGButton& Back() { return m_back; }

private:
    int m_nBackX = 0;
    CHoverPNGButton m_back;
    CHoverPNGButton m_thumbnail;
    CHoverPNGButton m_record;
};
