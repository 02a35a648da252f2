#pragma once
// The picture menu of the vote panels: every item is one picture of the owner's list, by its
// position, on a light fill (orange under the pointer); separators are one black line. The
// owner attaches a menu tree, sets the picture list, converts it with MakeOwnerDraw (no
// sub-menus are converted) and tracks it.

#include "whiteboard/shell/menu/MenuTree.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class CWnd;
class QMenu;
class QPainter;

struct CImageMenuData {
    virtual ~CImageMenuData() = default;
    UINT id = 0;
    QString text;
    int position = 0;
};

class CImageMenu {
public:
    CImageMenu();
    ~CImageMenu();
    CImageMenu(const CImageMenu&) = delete;
    CImageMenu& operator=(const CImageMenu&) = delete;

    // The item pictures, not owned; the owner keeps them while the menu lives.
    void SetImageList(const std::vector<QImage>* pictures) { m_pImageList = pictures; }
    // Loaded and kept; the menu does not draw it.
    void SetBackgroundImage(const QString& path);
    void Attach(MenuTree* menu) { menu_ = menu; }
    MenuTree* Menu() const { return menu_; }

    void MakeOwnerDraw();
    // Shows the converted menu with its top-left corner at the screen point and answers the
    // command chosen, 0 for none; the owner then gets it as WM_COMMAND, posted.
    UINT TrackPopupMenu(int x, int y, CWnd* owner);

    // The item rules, also for tests.
    static QSize MeasureItem(const CImageMenuData& item, int itemWidth, int itemHeight);
    static void DrawItem(QPainter& painter, const QRect& rect, const CImageMenuData& item, bool selected,
        const std::vector<QImage>* pictures);

    const std::vector<std::unique_ptr<CImageMenuData>>& Items() const { return m_items; }
    const QImage* BackgroundImage() const { return m_pBackground.get(); }
    QMenu* Popup() const;

    int m_nItemWidth = 60;
    int m_nItemHeight = 20;

private:
    class PopupWidget;

    std::vector<std::unique_ptr<CImageMenuData>> m_items;
    const std::vector<QImage>* m_pImageList = nullptr;
    std::unique_ptr<QImage> m_pBackground;
    MenuTree* menu_ = nullptr;
    std::unique_ptr<PopupWidget> popup_;
};
