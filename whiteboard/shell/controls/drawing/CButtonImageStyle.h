#pragma once
// The picture placement previews: owner-drawn buttons whose client area stands for the
// current page, showing how a background picture would lie on it in one placement style
// (PicturePlacement). The file dialog of background pictures shows the four side by side
// and hands them the file under the cursor. Without a current page nothing is drawn, not
// even the white page; a file that cannot be read leaves the white page alone.
//
// The four classes share one body and differ only in their style.

#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"
#include "whiteboard/shell/controls/drawing/PicturePlacement.h"

#include <QImage>
#include <memory>

class CButtonImageStyle : public CButton {
public:
    // Paths are kept to this many characters, as the fixed path buffer holds them.
    static constexpr int kMaxPathLength = 259;

    explicit CButtonImageStyle(PicturePlacementStyle style);
    ~CButtonImageStyle() override;

    // Loads the picture once the window exists; 0 without a window.
    virtual BOOL AttachPicture();
    void SetImageFile(const QString& path);
    // Null changes nothing.
    void SetTooltip(const QString* text);

    PicturePlacementStyle Style() const { return style_; }

    QString picturePath;
    std::unique_ptr<QImage> picture;
    CToolTipCtrl tooltip;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseHover(UINT flags, POINT point) override;
    void OnMouseLeave() override { }

private:
    void LoadPicture();

    PicturePlacementStyle style_;
};

class CButtonImageCenterStyle : public CButtonImageStyle {
public:
    CButtonImageCenterStyle()
        : CButtonImageStyle(PicturePlacementStyle::Center)
    {
    }
};

class CButtonImageFitStyle : public CButtonImageStyle {
public:
    CButtonImageFitStyle()
        : CButtonImageStyle(PicturePlacementStyle::Fit)
    {
    }
};

class CButtonImageStretchStyle : public CButtonImageStyle {
public:
    CButtonImageStretchStyle()
        : CButtonImageStyle(PicturePlacementStyle::Stretch)
    {
    }
};

class CButtonImageTileStyle : public CButtonImageStyle {
public:
    CButtonImageTileStyle()
        : CButtonImageStyle(PicturePlacementStyle::Tile)
    {
    }
};
