#pragma once
// The base of every object on a page, and the page root itself. A graphic keeps its frame in
// page coordinates at any depth of the tree, owns its children (bottom first) and announces
// its changes through its page. Lock order: Graphic::cs, then a page's observer lock; graphic
// locks from the root downwards.

#include "canvas/document/CodingObject.h"
#include "canvas/graphics/GraphicData.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/graphics/LockItem.h"
#include "canvas/text/TextEditorSlot.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace paint {
class Graphics;
class Image;
class Matrix;
class Pen;
} // namespace paint

class CRicheditDialog;
class CSoundPlay;
class CUndoList;
class Canvas;

class Graphic : public CodingObject {
public:
    using PointF = paint::PointF;
    using RectF = paint::RectF;
    using SizeF = paint::SizeF;

    Graphic();
    Graphic(float x, float y, float width, float height);
    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    // Archive and copying.
    std::string className() const override;
    using CodingObject::encode;
    void decode(LxDocUNArchiver& unarchiver) override;
    virtual void encode(LxDocArchiver& archiver);
    virtual void encode_graphic_common(LxDocArchiver& archiver);
    virtual Graphic* Clone();
    virtual Graphic* MyNew();

    virtual RectF GetOriginOutlineRect();
    virtual void DrawReally(paint::Graphics& graphics, paint::Pen& pen);
    virtual void DoubleClickRichedit() { }
    virtual void GenerateImage() { }
    virtual void SetRTFString(QString rtf);
    virtual void SetData(unsigned char* bytes, int64_t length);
    virtual void GetData(unsigned char* buffer, int64_t* length);
    virtual void GetSelforFont() { }
    virtual void InitialFont() { }
    virtual void InputText(QString text);
    virtual void SetFontcolor(uint32_t color);
    virtual void Creation(PointF anchor, PointF current);
    virtual void EndCreation() { }
    virtual void AddSubgraphic(Graphic* graphic);

    // Hit testing; page points unless named local.
    virtual Graphic* HitTest(PointF p);
    virtual int HitTestReally(PointF local);
    virtual int HitTestRect(PointF p);
    virtual int HitTestResizePoint(PointF p);
    virtual int HitTestResizePointDisplay(PointF p);
    virtual int HitTestRotatePoint(PointF p);
    virtual Graphic* HitTestAudioPoint(PointF p);
    virtual Graphic* HitTestLinkPoint(PointF p);
    virtual int HitTestAudioPointReally(PointF local);
    virtual int HitTestLinkPointReally(PointF local);
    int HitTestRect(PointF p, RectF localRect);

    // Editing with the subtree.
    virtual void Resize(PointF p, int handle);
    virtual void Rotate(PointF v);
    virtual void OffsetReally(float dx, float dy);
    virtual void SetFrame(RectF rect);
    virtual void SetFrameSize(SizeF size);
    virtual void SetAngle(float angle);
    virtual void SetSubAngle(float angle);
    // Erasers return non-zero when the graphic is erased as a whole and its parent must remove it.
    virtual int Eraser(PointF from, PointF to, float width, CUndoList& undo);
    virtual int EraserShape(PointF at, float width, CUndoList& undo);
    virtual void Flip();
    virtual void Mirror();
    virtual Graphic* FindDoccamGraphic();

    void Init();
    GraphicData* GetGraphicData() { return &graphicData; }
    Graphic* GetSuperGraphic() { return superGraphic; }
    void SetSuperGraphic(Graphic* graphic) { superGraphic = graphic; }
    static void GraphicInit();
    static void GraphicDelete();

    // Change notification.
    void subjectDidChanged();
    void SetOpacity(float opacity);
    void SetImage(paint::Image* picture);
    void SetBackgroundColor(uint32_t color);
    void SetStrokeColor(uint32_t color);
    void SetMirror(int flipped);
    void SetFlip(int flipped);
    void SetFrameOrigin(PointF origin);
    void Offset(float dx, float dy);
    void SetStrokeWdith(float width);

    // Geometry.
    void GetTransformMatrix(paint::Matrix& matrix);
    void GetRotateTransformMatrix(paint::Matrix& matrix);
    PointF GetCenter() const;
    RectF GetOriginRect();
    RectF GetOriginBorderRect();
    RectF GetOriginClipRect();
    float GetAngleRelativeToParent();
    void SetAngleRelativeToParent(float angle);
    PointF GetOffsetRelativeToParent();
    void SetOffsetRelativeToParent(PointF p);
    void ResizeGroups(paint::Matrix& oldInverse, paint::Matrix& newTransform, float sx, float sy);
    void RotateGroup(int delta, paint::Matrix& rotation, RectF& box);
    void RotateSubGroup(int delta, paint::Matrix& rotation, RectF& box);
    void FlipGroup(paint::Matrix& oldInverse, paint::Matrix& transform, float angle);
    void MirrorGroup(paint::Matrix& oldInverse, paint::Matrix& transform, float angle);

    // Drawing; the graphic must be on a page.
    void Draw(paint::Graphics& graphics);
    void DrawEx(paint::Graphics& graphics, float width, float height, float left, float top);
    void DrawForExportImage(paint::Graphics& graphics, float width, float height);
    void DrawForPrint(paint::Graphics& graphics, float scale, float left, float top);
    void DrawForPrintTarvex(paint::Graphics& graphics, float scale, float left, float top, int areaWidth,
        int areaHeight, int rotation);

    // Tree editing. A removed graphic is not deleted: the undo step that recorded it holds it.
    int RemoveGraphics(Graphic* graphic);
    void GiveSubgraphics(Graphic* target);
    void SetCanvas();
    void MoveToTop();
    void MoveToBottom();
    void MoveForward();
    void MoveBackward();
    int RemoveTypeGraphics(int type, CUndoList& undo);

    static constexpr int32_t RESIZE_POINT_WIDTH = 2;
    static constexpr int32_t RESIZE_POINT_RADIUS = 3;
    static constexpr int32_t SELECT_BORDER_WIDTH = 2;
    static constexpr int32_t SELECT_BORDER_MARGIN = 0;
    static constexpr int32_t ROTATE_LINE_LENGTH = 15;
    // The library-wide lock over change notification; created by GraphicInit.
    static CriticalSection* cs;

    std::unique_ptr<CriticalSection> lock; // guards subgraphics and drawing of them
    BOOL creating = 0;
    BOOL infiniteClone = 0;
    BOOL resizeStarting = 0;
    PointF resizeStartPoint;
    int32_t resizeHandle = 0;
    std::vector<Graphic*> subgraphics; // owned, bottom first
    Graphic* superGraphic = nullptr;
    Canvas* canvas = nullptr;
    RectF frame;
    GraphicData graphicData;
    LockItem lockItem;
    paint::Image* image = nullptr; // owned by the subclass that set it
    int32_t minExtent = 10000;
    int32_t minExtentComputed = 0;
    signed char resizeMode = 0;
    int32_t pictureReady = 0;
    int32_t pictureMade = 0;
    signed char editState = 0;
    QString renderedRTF;
    int32_t renderedWidth = 0;
    signed char type = GRAPHIC_PLAIN;
    QString rtfText;
    float editorZoom = 1.0f;
    uint16_t editAngle = 0;
    // The whiteboard's mark that the in-place editor is open: no rotate handle meanwhile. A flag
    // of its own, so that closing the editor leaves the rotate lock as it was; never stored.
    BOOL inPlaceEditing = 0;
    // The in-place editor window; only the text kinds have one, made when first asked for.
    TextEditorSlot editor;
    std::vector<Graphic*> erasePieces; // pieces of split children, consumed by Eraser
    QString valueText;
    QString valueText2;
    CSoundPlay* soundPlayer = nullptr; // freed by the parent, never by the graphic itself
    int32_t soundMode = 0; // the sound dialog's choice: 0 "ICON", 1 "Object"; not stored

protected:
    // The page point in this graphic's local coordinates.
    PointF ToLocal(PointF p);
    // Handle 1..8 whose direction from the centre matches v (0 straight up, clockwise); 0 for v = 0.
    static int HandleOfDirection(PointF v);
    // Hooks of the resize arithmetic for the kinds whose rules use their own members.
    // The width to height of a camera picture's picture area (4:3 unless the kind says 16:9).
    virtual float CameraAspectRatio();
    // The smallest size of the kind before the icons are counted in (a tool picture: 28 x 28).
    virtual SizeF ResizeMinimumOfKind();
    // Whether a resize drag keeps the frame's width to height (an aspect lock, a scaled text).
    virtual bool KeepsAspectWhileResized();
    // Last word on the size a drag from (w, h) gives, after the aspect rule; a changed size
    // moves the handle's point p (relative to the anchor) with it.
    virtual void HoldResizeMinimum(float /*w*/, float /*h*/, float& /*nw*/, float& /*nh*/, PointF& /*p*/) { }
    // Called on each member after a resized group has placed and scaled it.
    virtual void ResizedWithGroup() { }
    void CopyBaseInto(Graphic* copy);
    static void StopAndFreeSound(Graphic* graphic);
    // Graphic::cs, created on first use when the program has not called GraphicInit yet.
    static CriticalSection& LibraryLock();

private:
    struct DrawTarget;
    void DrawWith(paint::Graphics& graphics, const DrawTarget& target);
    void BuildPen(paint::Pen& pen, const DrawTarget& target);
    PointF ResizeMinimum();
    Graphic* HitTestIcon(PointF p, bool link);
    void RemoveErased(const std::vector<Graphic*>& erased, CUndoList& undo);
    void AddErasePieces(CUndoList& undo);
};
