/*
 * Stores a text box in an archive and reads it back. Writing puts the common graphic data first
 * and the RTF after it. Reading normally passes the text through a temporary control and leaves
 * the editor window and picture for later. When firstInsert is set, the box height must come from
 * a layout, so decode opens the editor and makes the picture at once. Both paths keep the RTF the
 * control gives back and set renderedWidth from the frame.
 */
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/CAutoRichEditCtrl.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/TextMetafile.h"

void TextGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    EncodeTextPayload(archiver, "text_graphic");
}

void TextGraphic::EncodeTextPayload(LxDocArchiver& archiver, const char* classId)
{
    archiver.SetObjectAttribute("class_id", classId);
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
    // LoadStoredText and ReadTextWithoutEditor look the text up under this same key, so the three
    // must change together.
    archiver.encodeObjectForKey1("kov_rich_text");
    GraphicArchive::WriteTyped(archiver, "rich_text", rtfText);
}

void TextGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    DecodeOwnAttributes(unarchiver);
    // Must come before the test below, which picks the path by firstInsert.
    MarkFirstInsertForOtherPlatforms();
    if (!firstInsert) {
        // What is kept is what the control accepted, not the file's text.
        rtfText = ReadTextWithoutEditor(unarchiver);
        renderedWidth = int(frame.Width);
        return;
    }
    // The height follows the laid-out text, which only the editor lays out.
    LoadStoredText(unarchiver);
    PlaceEditorOverFrame();
    // DrawImage, run from here, replaces the frame height with the bottom of the last text run
    // plus 20: a bottom of 130 gives 150. It also clears firstInsert.
    GenerateImage();
    // Read only after the picture: by then DrawImage has restored rtfSnapshot, so the spaces
    // SoftLineEndSpaces added do not reach rtfText.
    ReadTextFormat(editor->richEdit);
    rtfText = editor->richEdit.GetRTF();
    renderedWidth = int(frame.Width);
}

QString TextGraphic::ReadTextWithoutEditor(LxDocUNArchiver& unarchiver)
{
    CAutoRichEditCtrl rich;
    ConfigureControl(rich);
    if (const ArchiveValue* stored = unarchiver.decodeObjectForKey("kov_rich_text"))
        rich.SetRTF(stored->toQString());
    // The text as making the picture leaves it (GenerateImage).
    SpreadWholeTextIndents(rich);
    // The control's own output is loaded back, so the font members and the returned text come from
    // the same RTF that is kept for the editor.
    readText_ = rich.GetRTF();
    rich.SetRTF(readText_);
    ReadTextFormat(rich);
    readFrame_ = frame;
    readPending_ = true;
    // As the picture leaves them.
    editState = 1;
    pictureReady = 1;
    pictureMade = 1;
    return rich.GetRTF();
}

// Without a stored text the control keeps what it held.
void TextGraphic::LoadStoredText(LxDocUNArchiver& unarchiver)
{
    if (const ArchiveValue* stored = unarchiver.decodeObjectForKey("kov_rich_text"))
        SetRTFString(stored->toQString());
}

void TextGraphic::PlaceEditorOverFrame()
{
    const int width = int(frame.Width), height = int(frame.Height);
    // The fraction is dropped after the shift: an X of 105.5 puts the window at 103.
    editor->MoveWindow(int(frame.X - 2), int(frame.Y - 2), width, height, true);
    editor->richEdit.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
    editor->UpdateWindow();
    editor->richEdit.HideCaret();
}

// Sets the flag but never clears it; a box without a canvas or document keeps the value it had.
void TextGraphic::MarkFirstInsertForOtherPlatforms()
{
    // A file of another platform laid its text out differently: the height follows ours.
    if (canvas && canvas->document && canvas->document->windowsPlatform == 0)
        SetIsFirstInsert(true);
}

void TextGraphic::ReadTextFormat(CAutoRichEditCtrl& rich)
{
    rich.SetSel(0, -1);
    const CHARFORMAT format = rich.GetCharFormat(CAutoRichEditCtrl::kQueryMask);
    graphicData.fontFace = richtext::FaceNameOf(format);
    // yHeight is in twips, 15 to a pixel at 96 dpi: 240 gives 16 pixels, then 16 * 72 / 96 = 12
    // points.
    graphicData.fontSize = format.yHeight / 15 * 72 / GetScreenDeviceCaps(LOGPIXELSY);
    graphicData.fontBold = (format.dwEffects & CFE_BOLD) ? 1 : 0;
    graphicData.fontItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
    graphicData.fontUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
}
