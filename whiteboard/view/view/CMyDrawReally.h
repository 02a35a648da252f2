#pragma once
// The whiteboard's decorations over the graphics of a page, drawn on every repaint and into
// every picture the program renders of a page, and never stored in the document: the live
// camera picture with its skinned frame, caption, status texts and buttons; a video's frame;
// the spotlight's and screen shade's close and change buttons; the OCR range's tip; the sound
// and link badges. One drawer serves every document for the whole run.
//
// Positions are in the graphic's own coordinates (origin at its centre): boardmodel has set
// the graphic's transform before it calls. Skin pictures load on their first use and are
// kept; one that is missing or unreadable draws nothing and counts as 0 x 0.

#include "canvas/graphics/CDrawReallyVisitor.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

#include <QString>
#include <array>
#include <cstddef>
#include <memory>

class DecorationHost;
class DoCamGraphic;
class Graphic;
namespace paint {
class Image;
}

class CMyDrawReally : public CDrawReallyVisitor {
public:
    explicit CMyDrawReally(DecorationHost& host);
    ~CMyDrawReally() override;
    CMyDrawReally(const CMyDrawReally&) = delete;
    CMyDrawReally& operator=(const CMyDrawReally&) = delete;

    void BeforeDrawReally(paint::Graphics&, paint::Pen&, Graphic*) override { }
    void AfterDrawReally(paint::Graphics& graphics, paint::Pen& pen, Graphic* graphic) override
    {
        DrawReally(graphics, pen, graphic);
    }
    // The decorations of one graphic; the pen is not used.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen, Graphic* graphic);

    enum Picture : size_t {
        SelectClose,
        SelectChange,
        FrameTopLeft,
        FrameTopRight,
        FrameBottomLeft,
        FrameBottomRight,
        FrameClose,
        BarLeft,
        BarCenter,
        BarRight,
        Play,
        Logo,
        Speaker,
        SpeakerPlaying,
        Link,
        FullScreen,
        Return,
        ReturnOver,
        PanUp,
        PanDown,
        PanLeft,
        PanRight,
        PanCenter,
        PanUpPressed,
        PanDownPressed,
        PanLeftPressed,
        PanRightPressed,
        kPictureCount
    };

private:
    // Null when the picture does not load.
    const paint::Image* Get(Picture picture);
    paint::SizeF SizeOf(Picture picture);
    // At its own size, or stretched into the rectangle.
    void DrawAt(paint::Graphics& graphics, Picture picture, float x, float y);
    void DrawInto(paint::Graphics& graphics, Picture picture, const paint::RectF& place);

    void DrawSpotlightButtons(paint::Graphics& graphics, Graphic& spotlight);
    void DrawVideoFrame(paint::Graphics& graphics, Graphic& video);
    void DrawOcrTip(paint::Graphics& graphics, Graphic& shape);
    void DrawShadeButtons(paint::Graphics& graphics, Graphic& shade);
    void DrawBadges(paint::Graphics& graphics, Graphic& graphic);
    void DrawControls(paint::Graphics& graphics, Graphic& graphic);

    // The camera's parts (CMyDrawReallyCamera.cpp).
    bool SkinShown(DoCamGraphic& camera);
    void DrawCameraSkin(paint::Graphics& graphics, DoCamGraphic& camera);
    void DrawCameraCaption(paint::Graphics& graphics, const paint::RectF& r);
    void DrawCameraPicture(paint::Graphics& graphics, DoCamGraphic& camera);
    void DrawCameraStatus(paint::Graphics& graphics, DoCamGraphic& camera);
    void DrawCameraPlaceholder(paint::Graphics& graphics, DoCamGraphic& camera);
    void DrawCameraButtons(paint::Graphics& graphics, DoCamGraphic& camera);
    void DrawPanPad(paint::Graphics& graphics, DoCamGraphic& camera);

    DecorationHost& m_host;
    QString m_installFolder;
    bool m_folderTaken = false;
    std::array<std::unique_ptr<paint::Image>, kPictureCount> m_pictures;
    std::array<bool, kPictureCount> m_loaded{};
};
