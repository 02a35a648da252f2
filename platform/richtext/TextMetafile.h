#pragma once
// The enhanced-metafile stand-in of the rich-edit layer: what a format range draws, as an
// ordered list of records that a caller enumerates and plays onto a paint::Graphics.
//
// A recording starts with a MetafileRecorder (CreateEnhMetaFile: a frame in HIMETRIC),
// receives the drawing of CRichEditCtrl::FormatRange through FORMATRANGE::hdc, and Close()
// turns it into a TextMetafile (CloseEnhMetaFile). The list always begins with one EMR_HEADER
// and ends with one EMR_EOF; between them come, in drawing order per line: backgrounds,
// bullets, one EMR_EXTTEXTOUTW per run of characters with the same format on a line, then
// that line's underlines and strike lines. Coordinates are device pixels of the 96-dpi screen.

#include "platform/paint/Color.h"
#include "platform/paint/RectF.h"
#include "platform/richtext/RichEditTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace paint {
class Graphics;
}

// Record types (the EMR_ numbers of their enhanced-metafile counterparts).
inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD EMR_EOF = 14;
inline constexpr DWORD EMR_ELLIPSE = 42; // a filled bullet
inline constexpr DWORD EMR_RECTANGLE = 43; // a filled rectangle: background, underline, strike line
inline constexpr DWORD EMR_EXTTEXTOUTW = 84;

// Device capabilities of the screen (GetDeviceCaps indexes); 96 pixels per inch.
inline constexpr int HORZSIZE = 4; // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8; // pixels
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetScreenDeviceCaps(int index);
// Device pixels to HIMETRIC (0.01 mm) at the screen's resolution, as DPtoHIMETRIC.
SIZE PixelsToHimetric(SIZE pixels);

struct MetafileRecord {
    DWORD type = 0;
    // EMR_EXTTEXTOUTW: the characters drawn and the box of the run (left, top, right, bottom).
    int charCount = 0;
    RECT bounds;
    // EMR_EXTTEXTOUTW: what to draw: the text from its baseline origin, in the font.
    QString text;
    QString faceName;
    float pixelSize = 0; // em size in pixels
    int fontStyle = 0; // paint::FontStyle bits: bold, italic (underline and strike are records)
    float originX = 0;
    float baselineY = 0;
    // EMR_EXTTEXTOUTW, EMR_RECTANGLE, EMR_ELLIPSE: the colour; EMR_RECTANGLE, EMR_ELLIPSE: the shape.
    paint::Color color;
    paint::RectF shape;
};

class TextMetafile {
public:
    TextMetafile(RECT frameHimetric, std::vector<MetafileRecord> records);

    const std::vector<MetafileRecord>& Records() const { return records_; }
    // The frame given to the recorder, in HIMETRIC.
    RECT GetFrame() const { return frame_; }
    // The frame in screen pixels (as a picture's width and height).
    int GetWidth() const;
    int GetHeight() const;

    // Hands the records in order to proc with drawing mapped from the metafile's pixels onto
    // dest in graphics; proc plays what it wants with PlayRecord. FALSE from proc stops it.
    using EnumerateProc = std::function<BOOL(const MetafileRecord& record)>;
    void Enumerate(paint::Graphics& graphics, const paint::RectF& dest, const EnumerateProc& proc);
    // Draws one record into the enumeration in progress (nothing outside Enumerate). The
    // header and end-of-file records draw nothing.
    void PlayRecord(const MetafileRecord& record);
    // Plays every record into dest (PlayEnhMetaFile).
    void Play(paint::Graphics& graphics, const paint::RectF& dest);
    // Plays every record at the pixels it was recorded at.
    void Play(paint::Graphics& graphics);

private:
    RECT frame_;
    std::vector<MetafileRecord> records_;
    paint::Graphics* playing_ = nullptr;
};

// The recording context of a metafile in memory.
class MetafileRecorder {
public:
    explicit MetafileRecorder(RECT frameHimetric);
    void Append(MetafileRecord record);
    // Ends the recording: the header, the records, the end-of-file record. The recorder is
    // empty afterwards.
    std::unique_ptr<TextMetafile> Close();

private:
    RECT frame_;
    std::vector<MetafileRecord> records_;
};
