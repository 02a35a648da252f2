#pragma once
// The document camera's live image on a page. It observes the program's frame source, which
// announces every camera frame with the frame's picture as the notice's data, on its own
// thread. A frame notice only swaps the picture pointer under Graphic::cs and has the page's
// views notified; the program's drawing visitor paints the image and the controls.
// Readers of picture and frozenPicture on another thread than the frame source's hold
// Graphic::cs while they use them; the frame source keeps a frame alive until it has
// announced the next one.

#include "canvas/document/Observer.h"
#include "canvas/graphics/ImageGraphic.h"

#include <memory>

class Subject;

// The kind of frame source: 0 the 4:3 camera picture, any other value 16:9.
enum SRC_TYPE : int32_t { SRC_TYPE_4_3 = 0, SRC_TYPE_16_9 = 1 };

class DoCamGraphic : public ImageGraphic, public Observer {
public:
    // Attaches itself to source (when there is one); picture belongs to the program.
    DoCamGraphic(
        float x, float y, float width, float height, Subject* source, paint::Image* picture, SRC_TYPE type);
    DoCamGraphic();
    ~DoCamGraphic() override;

    void encode(LxDocArchiver& archiver) override;
    // A live copy on the same source, neither paused nor maximised.
    Graphic* Clone() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // Stored bytes become the paused frame, unless one is there already.
    void SetData(unsigned char* bytes, int64_t length) override;
    // Fits the picture's aspect into rect, centred across or down.
    void SetFrame(RectF rect) override;
    using Observer::getSubjectDidChanged;
    // A new frame; called on the frame source's thread.
    void getSubjectDidChanged(const Subject* subject, void* data) override;

    // Binds a graphic made without a source; called once.
    void SetImage(Subject* source, paint::Image* picture);
    // Keeps a copy of the current frame and ignores further frames.
    void Pause();
    // Drops the paused frame; frames are taken again.
    void Start();
    // The picture area in local coordinates: the frame less the side borders and title bars.
    RectF GetOriginDoccamRect();

    // Controls the program draws on the picture; page points, 1 when hit.
    int HitTestPanLeft(PointF p);
    int HitTestPanRight(PointF p);
    int HitTestPanUp(PointF p);
    int HitTestPanDown(PointF p);
    int HitTestPanHotArea(PointF p);
    int HitTestFullscreen(PointF p);
    int HitTestClose(PointF p);
    int HitTestStatus(PointF p);

    RectF savedFrame; // the frame before the picture was maximised
    BOOL maximized = 0;
    std::unique_ptr<paint::Image> frozenPicture; // while paused: the frame shown
    Subject* frameSource = nullptr; // not owned
    BOOL notifying = 0; // 1 while a live frame is announced to the page's views
    SRC_TYPE srcType = SRC_TYPE_4_3;

protected:
    float CameraAspectRatio() override;

private:
    // Inside the border rectangle and inside the control's local rectangle.
    int HitTestControl(PointF p, RectF control);
    static CriticalSection& LibraryLock();
};
