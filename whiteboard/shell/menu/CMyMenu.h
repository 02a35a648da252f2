#pragma once
// The owner-drawn text menu of every drop-down: a flat light background, an orange highlight,
// a picture before checked items, a rounded outline (Outline), and sub-menus that open as menus of
// their own. The owner attaches a menu tree, sets its items' states and texts, converts it
// with MakeOwnerDraw and tracks it; the states drawn are those read at conversion. Items drawn
// grayed still send their command: the owner filters them.

#include "whiteboard/shell/menu/MenuTree.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class CWnd;
class QImage;
class QRegion;
class QMenu;
class QPainter;

struct CMyMenuData {
    virtual ~CMyMenuData() = default;
    UINT id = 0;
    QString text;
    // As read at conversion: bit 0 grayed, bit 3 checked.
    UINT state = 0;
};

class CMyMenu {
public:
    // languageId: the program's language, which sets the width of items without a check picture.
    explicit CMyMenu(uint32_t languageId = 0x409);
    ~CMyMenu();
    CMyMenu(const CMyMenu&) = delete;
    CMyMenu& operator=(const CMyMenu&) = delete;

    void SetCheckImage(const QString& path);
    // The program's check mark beside checked items, under its install folder.
    static QString CheckPicture(const QString& installFolder);
    void Attach(MenuTree* menu) { menu_ = menu; }
    MenuTree* Detach();
    MenuTree* Menu() const { return menu_; }

    // Converts every item of the attached menu, and of its sub-menus with menus of their own.
    void MakeOwnerDraw();
    // Shows the converted menu with its top-left corner at the screen point and answers the
    // command chosen, 0 for none. The owner then gets it as WM_COMMAND, posted.
    UINT TrackPopupMenu(int x, int y, CWnd* owner);

    // The item rules, also for tests: size and look of one item.
    static QSize MeasureItem(const CMyMenuData& item, const QImage* checkImage, uint32_t languageId);
    static void DrawItem(QPainter& painter, const QRect& rect, const CMyMenuData& item, bool selected,
        const QImage* checkImage);

    // The shape every popup takes when it is sized: a rectangle from (2, 2) to (width - 4,
    // height - 4) with corners rounded by a 7 x 7 ellipse.
    static QRegion Outline(QSize size);

    const std::vector<std::unique_ptr<CMyMenuData>>& Items() const { return m_items; }
    const std::vector<std::unique_ptr<CMyMenu>>& SubMenus() const { return m_subMenus; }
    QMenu* Popup() const;
    const QImage* CheckImage() const { return m_pCheckImage.get(); }

private:
    class PopupWidget;

    void ConvertInto(MenuTree& menu, std::shared_ptr<const QImage> checkImage);
    void Release();

    std::vector<std::unique_ptr<CMyMenu>> m_subMenus;
    std::vector<std::unique_ptr<CMyMenuData>> m_items;
    // The top menu loads it; its sub-menus share it.
    std::shared_ptr<const QImage> m_pCheckImage;
    uint32_t languageId_;
    MenuTree* menu_ = nullptr;
    std::unique_ptr<PopupWidget> popup_;
};
