#pragma once
// One page: size, background, the invisible root graphic under which every graphic of the page
// hangs, the screen shade and spotlight, voting settings and results, and the whiteboard's
// per-page bookkeeping. The views of the page attach to it as observers.

#include "canvas/document/CodingObject.h"
#include "canvas/document/ResultTable.h"
#include "canvas/document/Subject.h"
#include "canvas/document/VotingTable.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "platform/paint/PaintEnums.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

#include <QString>
#include <memory>
#include <vector>

namespace paint {
class Graphics;
class Image;
struct CLSID;
} // namespace paint
namespace xml {
class Node;
}

class ArchiveValue;
class Graphic;
class LxDocument;
class VideoGraphic;

class Canvas : public Subject, public CodingObject {
public:
    // The three arguments are kept unchanged and not owned; frameSource may be null.
    Canvas(Subject* frameSource, paint::Image* stillImage, const wchar_t* basePath);
    ~Canvas() override;

    std::string className() const override;
    using CodingObject::encode;
    void decode(LxDocUNArchiver& unarchiver) override;
    virtual void encode(LxDocArchiver& archiver);

    // Size, zoom and overlays.
    void SetFrame(float width, float height);
    void SetSize(paint::SizeF) { }
    void SetScale(float scale);
    Graphic* GetRootGraphic() { return rootGraphic; }
    Graphic* GetVisorGraphic() { return visorGraphic; }
    Graphic* GetSpotlightGraphic() { return spotlightGraphic; }
    void SetVisorVisible(int visible) { visorVisible = visible; }
    int IsVisorVisible() { return visorVisible; }
    void SetSpotlightVisible(int visible) { spotlightVisible = visible; }
    int IsSpotlightVisible() { return spotlightVisible; }

    // Offset of the next inserted graphic; steps by 20 modulo 400 on both axes.
    void AddInsertedGraphicOffset();
    void SetInsertedGraphicOffset(SIZE offset) { insertOffset = offset; }
    SIZE GetInsertedGraphicOffset() { return insertOffset; }

    // Number of split-screen panes that hold the page locked; not bounded.
    int Get_Ping_Flag() { return pingLevel; }
    void Reset_Ping_Level() { pingLevel = 0; }
    void Increase_Ping_Level() { ++pingLevel; }
    void Decrease_Ping_Level() { --pingLevel; }

    // A deep copy, in no document; its document pointer is this page's.
    Canvas* Clone();
    // Gives the shade one rectangle of the page's size; its frame origin stays.
    void SetVisorFitToCanvas();

    // Background.
    void SetBackgroundColor(uint32_t color);
    void SetBackgroundPattern(paint::HatchStyle style, uint32_t fore, uint32_t back);
    // Takes ownership of the picture, which may be null.
    void SetBackgroundImage(paint::Image* picture, int mode, int layout);
    // The background picture from encoded bytes; the kind and layout are left as they are.
    void SetData(unsigned char* bytes, int64_t length);
    // The background picture encoded as PNG. *length gives the buffer's capacity and receives
    // the encoded size; with a null buffer, or one too small, nothing is copied, so a caller
    // asks for the size first. Requires a background picture.
    void GetData(unsigned char* buffer, int64_t* length);
    int GetEncoderClsid(const wchar_t* mimeType, paint::CLSID* clsid);

    // Makes every top-level graphic selectable (non-zero) or not; grandchildren keep theirs.
    void EnableGraphics(int enable);
    // Graphics from single-graphic archive text (UTF-8): moved by the point and returned, or
    // added unchanged. Null and nothing added when the text holds no registered graphic.
    Graphic* AddGraphic(const char* text, POINT point);
    void AddGraphic(const char* text);
    // One graphic element of a page being read; an unregistered class is skipped.
    void AddGraphic(const ArchiveValue* classId, xml::Node node);
    // 1 when the text holds only free-hand strokes.
    int IsFreeHand(const char* text);

    // Drawing; page coordinates are those of the graphics' frames.
    void DrawBackground(paint::Graphics& graphics);
    void UpdateDrawBuffer(paint::Graphics& graphics);
    void UpdateDrawBufferEx(paint::Graphics& graphics, float width, float height, float left, float top);
    void UpdatePageBuffer(paint::Graphics& graphics);
    void UpdatePageBuffer(paint::Graphics& graphics, int unused);
    void UpdatePageBufferNoScale(paint::Graphics& graphics);
    void UpdateDrawForPrint(paint::Graphics& graphics, float scale, float dx, float dy);
    void UpdateDrawForPrintBackground(paint::Graphics& graphics, float scale, float dx, float dy);
    void UpdateDrawForPrintAnno(paint::Graphics& graphics, float scale, float dx, float dy);
    void UpdateDrawForPrintTarvex(
        paint::Graphics& graphics, float scale, float dx, float dy, int width, int height, int rotation);
    void UpdateDrawForExportImage(paint::Graphics& graphics, float width, float height);
    void DrawInView(void*) { }

    VotingTable votingTable;
    ResultTable resultTable;
    signed char voteState = 0;
    Graphic* rootGraphic = nullptr; // owned
    Graphic* visorGraphic = nullptr; // owned
    Graphic* spotlightGraphic = nullptr; // owned
    BOOL visorVisible = 0;
    BOOL spotlightVisible = 0;
    Graphic* changedGraphic = nullptr; // the most recent announcer
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float originX = 0; // scroll position in output pixels
    float originY = 0;
    paint::SizeF size{1024, 768};
    paint::SizeF savedSize;
    SIZE insertOffset{5, 5};
    uint32_t backgroundColor = 0xFFFFFFFF;
    int32_t backgroundMode = 0; // 0 colour, 1 hatch, 2 picture
    int32_t backgroundLayout = 0; // 0 stretched, 1 centred, 2 fitted, 3 tiled, 4 natural size
    paint::Image* backgroundImage = nullptr; // owned
    paint::HatchStyle hatchStyle = paint::HatchStyleHorizontal;
    uint32_t hatchForeColor = 0xFF000000;
    uint32_t hatchBackColor = 0xFF000000;
    int32_t pingLevel = 0;
    Subject* frameSource = nullptr;
    paint::Image* stillImage = nullptr;
    LxDocument* document = nullptr;
    BOOL noBackground = 0;
    // 1 while the page capture renders the page into a picture; the program's decorations read it.
    BOOL renderingToPicture = 0;
    BOOL noSurround = 0;
    std::unique_ptr<CriticalSection> pageLock; // held while the background is drawn
    QString title;
    std::vector<Graphic*> mediaGraphics; // not owned
    VideoGraphic* activeVideo = nullptr; // not owned
    const wchar_t* basePath = nullptr; // not owned

private:
    void DrawPageGraphics(
        paint::Graphics& graphics, void (*draw)(Graphic*, paint::Graphics&, const float*), const float* args);
    // Colour and hatch backgrounds; false when the background is a picture, left to the caller.
    bool FillPlainBackground(paint::Graphics& graphics, const paint::RectF& area) const;
    void FillBackground(paint::Graphics& graphics);
    void FillPrintBackground(paint::Graphics& graphics, float scale, float dx, float dy);
    void DeleteBackgroundImage();
};
