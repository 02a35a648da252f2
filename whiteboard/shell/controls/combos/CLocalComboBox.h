#pragma once
// A combo box of the tool panels: the default GUI font, Tab moves on, Enter and Esc tell the
// panel's owner (NM_RETURN; Esc first a character-format notice), and the arrow keys drop the
// list down.

#include "platform/ui/CComboBox.h"

#include <QString>
#include <memory>
#include <vector>

inline constexpr UINT NM_RETURN = UINT(-4);
inline constexpr UINT kCharFormatNotice = 0x1001;

// The record of the Esc notice: the header and a character format whose size field is 116.
struct CharFormatNotice {
    NMHDR hdr;
    UINT cbSize = 116;
};

struct FontFamilyEntry {
    QString faceName;
    QString scriptName;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    DWORD flags = 0; // 0x100 printer font, 0x200 TrueType, 0x400 device font
};

class CLocalComboBox : public CComboBox {
public:
    ~CLocalComboBox() override;

    std::vector<std::unique_ptr<FontFamilyEntry>> m_pendingFonts;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate() override;

private:
    // The parent's owner, or without one the parent's parent; the notices go there.
    CWnd* NoticeTarget() const;
    void NotifyOwner(UINT code, NMHDR* record);
    void MoveToNextTabStop();
};
