#pragma once
// The library's rich-edit control: formatting of the current selection and the whole
// content as RTF. Every text box's editor binds its control 7256 to one.

#include "platform/richtext/CRichEditCtrl.h"

#include <QStringList>

class QIODevice;

class CAutoRichEditCtrl : public CRichEditCtrl {
public:
    CAutoRichEditCtrl();
    ~CAutoRichEditCtrl() override;

    // The selection's CHARFORMAT (92 bytes) read with mask.
    CHARFORMAT GetCharFormat(DWORD mask = kQueryMask);
    // The effect bit of the selection's format.
    bool SelectionIsBold();
    bool SelectionIsItalic();
    bool SelectionIsUnderlined();
    // Toggles the style: a selection that is all bold becomes plain, any other all bold.
    void SetSelectionBold();
    void SetSelectionItalic();
    void SetSelectionUnderlined();
    // Height in whole points (twips / 20, truncated).
    int GetSelectionFontSize();
    // Height = points * 20 twips.
    void SetFontSize(int points);
    QString GetSelectionFontName();
    // At most 31 characters of the name are kept.
    void SetFontName(const QString& name);
    // The text colour; no dialog.
    void SelectColor(COLORREF color);
    // The same, under the name the shell's panels use.
    void SetSelectionColor(COLORREF color) { SelectColor(color); }
    // The whole selection becomes 12 points; nothing else changes.
    void ResetSelectionSize() { SetFontSize(12); }
    // Appends the face name of every outline (TrueType-like) font installed.
    void GetSystemFonts(QStringList& fonts);

    // The PARAFORMAT (156 bytes) of the selection's paragraphs read with alignment and numbering.
    PARAFORMAT GetParagraphFormat();
    bool ParagraphIsLeft();
    bool ParagraphIsCentered();
    bool ParagraphIsRight();
    void SetParagraphLeft();
    void SetParagraphCenter();
    void SetParagraphRight();
    bool ParagraphIsBulleted();
    // Toggles bullets: a bulleted paragraph loses its bullet, start indent and offset.
    void SetParagraphBulleted();

    // Replaces the whole content with the RTF text (each character streamed as one byte).
    void SetRTF(QString rtf);
    // The whole content as RTF.
    QString GetRTF();

    // A stream-in callback whose cookie is a QIODevice* (the file object); no operation of
    // the class uses it.
    static DWORD MyStreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred);

    // Bold, italic, underline, face, colour, size.
    static constexpr DWORD kQueryMask = 0xE0000007;

    QStringList stringList; // kept for callers; no operation uses it

private:
    void SetCharStyle(DWORD mask, DWORD effect, int start, int end);
    static DWORD CBStreamIn(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred);
    static DWORD CBStreamOut(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred);
    static int CBEnumFonts(const QString& faceName, int fontType, QStringList* fonts);
};
