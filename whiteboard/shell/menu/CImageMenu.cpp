/*
 * Shows a menu tree as a popup of pictures and reports the command picked. MakeOwnerDraw turns the
 * attached tree into a QMenu subclass plus one data record per entry; a private style gives the
 * entries their size, and the widget's paint handler draws them from those records. The popup
 * refers back to the CImageMenu for sizes and pictures and points into m_items, so it has to be
 * destroyed before them. TrackPopupMenu has nothing to show until MakeOwnerDraw has run.
 */
#include "whiteboard/shell/menu/CImageMenu.h"

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QAction>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <map>

namespace {

constexpr int kImageSeparatorHeight = 1;
constexpr QRgb kImageItemFill = 0xFFF3F3F3;
constexpr QRgb kImageSelectedFill = 0xFFFFCC7F;
constexpr QRgb kImageSeparatorColour = 0xFF000000;

} // namespace

// A QMenu whose items take the menu's own size and are painted as its pictures.
class CImageMenu::PopupWidget : public QMenu {
public:
    explicit PopupWidget(const CImageMenu& owner)
        : owner_(owner)
        , style_(std::make_unique<Style>())
    {
        // QWidget does not take ownership of a style, so style_ keeps it alive.
        setStyle(style_.get());
    }
    // Detaches the style first, because style_ is destroyed before the QMenu base, which would
    // otherwise still refer to it.
    ~PopupWidget() override { setStyle(nullptr); }

    void Add(QAction* action, const CImageMenuData* data) { data_[action] = data; }
    QSize ItemSize(bool separator) const
    {
        // MeasureItem tells a separator by its empty text, so a single space stands for any real
        // item. With the default sizes an item is 60 by 20 and a separator 60 by 1.
        CImageMenuData item;
        item.text = separator ? QString() : QStringLiteral(" ");
        return MeasureItem(item, owner_.m_nItemWidth, owner_.m_nItemHeight);
    }

protected:
    // The QMenu painting is not called; the background and entries are drawn here entirely.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(kImageItemFill));
        for (QAction* action : actions()) {
            const auto found = data_.find(action);
            const QRect itemRect = actionGeometry(action);
            if (found != data_.end() && itemRect.isValid())
                DrawItem(painter, itemRect, *found->second, action == activeAction(), owner_.m_pImageList);
        }
    }

private:
    class Style : public QProxyStyle {
    public:
        QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
            const QWidget* widget) const override
        {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            const auto* menu = dynamic_cast<const PopupWidget*>(widget);
            if (type != CT_MenuItem || !item || !menu)
                return QProxyStyle::sizeFromContents(type, option, size, widget);
            return menu->ItemSize(item->menuItemType == QStyleOptionMenuItem::Separator);
        }
        int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
        {
            // Without frame and margins the entries reach the edges of the popup.
            switch (metric) {
            case PM_MenuPanelWidth:
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuDesktopFrameWidth:
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
            }
        }
    };

    const CImageMenu& owner_;
    std::unique_ptr<Style> style_;
    std::map<const QAction*, const CImageMenuData*> data_;
};

// Defaulted here, where PopupWidget is a complete type, as its unique_ptr member needs.
CImageMenu::CImageMenu() = default;

CImageMenu::~CImageMenu()
{
    popup_.reset();
    m_items.clear();
}

void CImageMenu::SetBackgroundImage(const QString& path)
{
    m_pBackground = std::make_unique<QImage>(LoadSkinPicture(path));
}

QMenu* CImageMenu::Popup() const
{
    return popup_.get();
}

void CImageMenu::MakeOwnerDraw()
{
    // The popup goes before the records its map points to. Later changes to the tree show up only
    // after another call.
    popup_.reset();
    m_items.clear();
    if (!menu_)
        return;
    popup_ = std::make_unique<PopupWidget>(*this);
    for (int position = 0; position < menu_->GetMenuItemCount(); ++position) {
        const MenuItem& item = *menu_->ItemAt(position);
        auto data = std::make_unique<CImageMenuData>();
        data->id = item.IsSeparator() ? 0 : item.id;
        data->text = item.IsSeparator() ? QString() : item.text;
        // Separators count too: for an item, a separator and an item, the second item has position
        // 2 and takes the third picture.
        data->position = position;
        QAction* action = nullptr;
        if (item.IsSeparator()) {
            action = popup_->addSeparator();
        } else {
            // Qt reads a single ampersand as a shortcut mark, so "A&B" is passed as "A&&B".
            action = popup_->addAction(QString(item.text).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setData(item.id);
        }
        // The plain pointer stays valid after the move below, since the record itself stays where
        // it is on the heap.
        popup_->Add(action, data.get());
        m_items.push_back(std::move(data));
    }
}

UINT CImageMenu::TrackPopupMenu(int x, int y, CWnd* owner)
{
    if (!popup_)
        return 0;
    // Blocks until the popup closes and gives null when nothing was picked, which becomes id 0 and
    // is not posted.
    const QAction* chosen = popup_->exec(QPoint(x, y));
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    if (id && owner)
        owner->PostMessage(WM_COMMAND, id, 0);
    return id;
}

QSize CImageMenu::MeasureItem(const CImageMenuData& item, int itemWidth, int itemHeight)
{
    return QSize(itemWidth, item.text.isEmpty() ? kImageSeparatorHeight : itemHeight);
}

void CImageMenu::DrawItem(QPainter& painter, const QRect& rect, const CImageMenuData& item, bool selected,
    const std::vector<QImage>* pictures)
{
    if (item.text.isEmpty()) {
        painter.fillRect(rect, QColor::fromRgba(kImageSeparatorColour));
        return;
    }
    // The fill is drawn first, so an item without a picture at its position still shows as a plain
    // or highlighted row.
    painter.fillRect(rect, QColor::fromRgba(selected ? kImageSelectedFill : kImageItemFill));
    // The picture of the item's position, whatever its text; drawn as it is, no mask.
    if (pictures && item.position >= 0 && size_t(item.position) < pictures->size())
        painter.drawImage(QPoint(rect.left() + 5, rect.top()), (*pictures)[size_t(item.position)]);
}
