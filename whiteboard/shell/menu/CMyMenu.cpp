/*
 * Turns a menu tree into a Qt popup whose items are measured and painted here instead of by the
 * platform's style, and posts the chosen command to the owner. Conversion walks the tree once,
 * copies each item's id, text and state into a record, and recurses into sub-menus, which share
 * the check picture. From then on a proxy style sizes the items and the widget's paint handler
 * draws them, both from those records. A later change to the tree or the check picture therefore
 * shows only after another conversion, and tracking before the first one does nothing.
 */
#include "whiteboard/shell/menu/CMyMenu.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/MenuLog.h"
#include "platform/ui/WindowRegion.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <map>

namespace {

constexpr int kTextItemHeight = 26;
constexpr int kSeparatorHeight = 1;
constexpr uint32_t kEnglishUnitedStates = 0x409;
constexpr QRgb kItemFill = 0xFFF0F0F0;
constexpr QRgb kGrayedText = 0xFFC8C8C8;
constexpr QRgb kSelectedFill = 0xFFFFCC7F;
constexpr QRgb kSeparatorColour = 0xFF808080;

QFont menuFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(10);
    return font;
}

// The font size is in points, so its size in pixels depends on the device's resolution. Passing
// the device makes the result fit what will be painted on it.
QSizeF measured(const QString& text, const QRectF& box, const QPaintDevice* device)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(menuFont(), device) : QFontMetricsF(menuFont());
    return metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text).size();
}

} // namespace

// A QMenu whose items are measured and drawn by the menu's own rules, and whose outline is
// rounded like the panels'.
class CMyMenu::PopupWidget : public QMenu {
public:
    PopupWidget(std::shared_ptr<const QImage> checkImage, uint32_t languageId)
        : checkImage_(std::move(checkImage))
        , languageId_(languageId)
        , style_(std::make_unique<Style>())
    {
        // QWidget::setStyle does not take ownership, so style_ keeps the style alive.
        setStyle(style_.get());
    }
    // Members are destroyed before the QMenu base, so the style is detached first; otherwise the
    // base destructor could still reach a deleted style.
    ~PopupWidget() override { setStyle(nullptr); }

    // The record is only pointed to. CMyMenu owns it in m_items and must keep it as long as this
    // popup.
    void Add(QAction* action, const CMyMenuData* data) { data_[action] = data; }
    const CMyMenuData* DataOf(const QAction* action) const
    {
        const auto found = data_.find(action);
        return found == data_.end() ? nullptr : found->second;
    }
    QSize ItemSize(const QString& text, bool separator) const
    {
        CMyMenuData item;
        item.text = separator ? QString() : text;
        // A picture that failed to load is still passed on here, as its mere presence selects the
        // width rule in MeasureItem. Painting, in contrast, drops it.
        return MeasureItem(item, checkImage_ ? checkImage_.get() : nullptr, languageId_);
    }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        // The style measures the text as the item holds it, mnemonics and all.
        if (const CMyMenuData* data = DataOf(action))
            option->text = data->text;
    }
    void paintEvent(QPaintEvent*) override
    {
        // The base handler is not called, so everything visible in the popup comes from this loop
        // and the fill before it.
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(kItemFill));
        for (QAction* action : actions()) {
            const CMyMenuData* data = DataOf(action);
            const QRect itemRect = actionGeometry(action);
            if (data && itemRect.isValid())
                DrawItem(painter, itemRect, *data, action == activeAction(),
                    checkImage_ && !checkImage_->isNull() ? checkImage_.get() : nullptr);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMenu::resizeEvent(event);
        // The mask is a fixed region, so it has to be rebuilt for each new size.
        setMask(Outline(size()));
    }
    void showEvent(QShowEvent* event) override
    {
        QMenu::showEvent(event);
        LogShown();
    }

private:
    // For the tests that drive the program from outside (SUITE_MENU_LOG).
    void LogShown() const
    {
        std::vector<MenuLogItem> items;
        for (QAction* action : actions()) {
            const CMyMenuData* data = DataOf(action);
            if (!data || action->isSeparator())
                continue;
            items.push_back({data->id, data->state, action->menu() != nullptr, action->isEnabled(),
                actionGeometry(action).translated(mapToGlobal(QPoint(0, 0))), data->text});
        }
        LogShownMenu(items);
    }

    class Style : public QProxyStyle {
    public:
        QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
            const QWidget* widget) const override
        {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            const auto* menu = dynamic_cast<const PopupWidget*>(widget);
            // Anything but a menu item of a PopupWidget keeps the base style's size.
            if (type != CT_MenuItem || !item || !menu)
                return QProxyStyle::sizeFromContents(type, option, size, widget);
            return menu->ItemSize(item->text, item->menuItemType == QStyleOptionMenuItem::Separator);
        }
        int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
        {
            // With these widths at zero no frame or margin surrounds the items, and their own fill
            // reaches the popup's edge.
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

    std::shared_ptr<const QImage> checkImage_;
    uint32_t languageId_;
    std::unique_ptr<Style> style_;
    std::map<const QAction*, const CMyMenuData*> data_;
};

CMyMenu::CMyMenu(uint32_t languageId)
    : languageId_(languageId)
{
}

CMyMenu::~CMyMenu()
{
    Release();
}

// The popup goes before the records because its map holds raw pointers to them.
void CMyMenu::Release()
{
    m_subMenus.clear();
    popup_.reset();
    m_items.clear();
}

void CMyMenu::SetCheckImage(const QString& path)
{
    // A file that cannot be read still counts as a picture: checked items then show none.
    m_pCheckImage = std::make_shared<const QImage>(LoadSkinPicture(path));
}

QString CMyMenu::CheckPicture(const QString& installFolder)
{
    return installFolder + QStringLiteral("\\ToolBarDialogImage\\Icons\\MainMenu-Hook.png");
}

QMenu* CMyMenu::Popup() const
{
    return popup_.get();
}

// The caller gets the tree back, and MakeOwnerDraw does nothing until another is attached. A popup
// already converted stays usable, since it works on copies.
MenuTree* CMyMenu::Detach()
{
    return std::exchange(menu_, nullptr);
}

void CMyMenu::MakeOwnerDraw()
{
    if (menu_)
        ConvertInto(*menu_, m_pCheckImage);
}

void CMyMenu::ConvertInto(MenuTree& menu, std::shared_ptr<const QImage> checkImage)
{
    // Clearing first lets the same menu be converted repeatedly without doubling its items.
    Release();
    m_pCheckImage = std::move(checkImage);
    popup_ = std::make_unique<PopupWidget>(m_pCheckImage, languageId_);
    for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
        const MenuItem& item = *menu.ItemAt(position);
        auto data = std::make_unique<CMyMenuData>();
        data->id = item.id;
        data->text = item.IsSeparator() ? QString() : item.text;
        data->state = item.state;
        QAction* action = nullptr;
        if (item.popup) {
            auto sub = std::make_unique<CMyMenu>(languageId_);
            // The sub-menu only borrows its tree, which stays with the parent item.
            sub->Attach(item.popup.get());
            sub->ConvertInto(*item.popup, m_pCheckImage);
            action = popup_->addMenu(sub->popup_.get());
            // A pop-up entry the rules disabled does not open.
            action->setEnabled(!item.IsGrayed());
            // QMenu::addMenu does not take ownership of a menu passed to it, so the sub-menu must
            // be kept here for as long as the parent popup shows it.
            m_subMenus.push_back(std::move(sub));
        } else if (item.IsSeparator()) {
            action = popup_->addSeparator();
        } else {
            // Qt reads a single ampersand as a mnemonic mark, so the action gets it doubled: "R&D"
            // becomes "R&&D". The record keeps "R&D" for measuring and drawing. The replacement
            // works on a copy because the tree's item is const.
            action = popup_->addAction(QString(item.text).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setData(item.id);
        }
        popup_->Add(action, data.get());
        // Moving the pointer leaves the record at its address, so the one given to Add stays
        // valid.
        m_items.push_back(std::move(data));
    }
}

UINT CMyMenu::TrackPopupMenu(int x, int y, CWnd* owner)
{
    if (!popup_)
        return 0;
    // This blocks until the popup closes and gives null when it is dismissed. An action without
    // data yields 0 as well, so an item with id 0 counts as no choice.
    const QAction* chosen = popup_->exec(QPoint(x, y));
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    if (id && owner)
        owner->PostMessage(WM_COMMAND, id, 0);
    return id;
}

QSize CMyMenu::MeasureItem(const CMyMenuData& item, const QImage* checkImage, uint32_t languageId)
{
    // An empty text is what marks a separator, here and in DrawItem, so an ordinary item without a
    // text would also become a line one pixel high.
    const int height = item.text.isEmpty() ? kSeparatorHeight : kTextItemHeight;
    int width = 0;
    if (checkImage) {
        const QSizeF text
            = measured(item.text, QRectF(0, 0, 1000, 1000), checkImage->isNull() ? nullptr : checkImage);
        // With a picture the width follows the real text: 80 pixels give 80 * 1.5 + 20 = 140.
        width = int(text.width() * 1.5 + 20);
    } else {
        // Without one it is estimated from the character count: ten characters give 90 pixels in
        // US English and 180 in other languages.
        width = int(item.text.size()) * (languageId == kEnglishUnitedStates ? 7 : 16) + 20;
    }
    return QSize(width, height);
}

void CMyMenu::DrawItem(
    QPainter& painter, const QRect& rect, const CMyMenuData& item, bool selected, const QImage* checkImage)
{
    if (item.text.isEmpty()) {
        painter.fillRect(rect, QColor::fromRgba(kSeparatorColour));
        return;
    }
    // One painter serves all items of the popup, so font and pen are restored at the end.
    painter.save();
    painter.setFont(menuFont());
    const QSizeF text = measured(item.text, QRectF(0, 0, 1000, 100), painter.device());
    // Centres the text vertically: a row of 26 with text 16 high gives an offset of 5. Text taller
    // than the row starts at its top.
    const qreal offset = rect.height() > text.height() ? (rect.height() - text.height()) / 2 : 0;
    const bool grayed = (item.state & MF_GRAYED) != 0;
    const bool checked = (item.state & MF_CHECKED) != 0;
    QRgb fill = kItemFill;
    QRgb ink = 0xFF000000;
    // Grayed is tested before selected, so a grayed item gets no highlight under the pointer, and
    // no check picture below either.
    if (grayed) {
        ink = kGrayedText;
    } else if (selected) {
        fill = kSelectedFill;
        ink = 0xFFFFFFFF;
    }
    painter.fillRect(rect, QColor::fromRgba(fill));
    if (checked && !grayed && checkImage && !checkImage->isNull())
        painter.drawImage(
            QPoint(rect.left() + 5, rect.top() + (rect.height() - checkImage->height()) / 2), *checkImage);
    painter.setPen(QColor::fromRgba(ink));
    // The text starts 20 pixels in, leaving room for the picture at 5. Without a mnemonic flag the
    // ampersands are drawn as they stand.
    painter.drawText(
        QRectF(rect.left() + 20, rect.top() + offset, 1000, 100), Qt::AlignLeft | Qt::AlignTop, item.text);
    painter.restore();
}

QRegion CMyMenu::Outline(QSize size)
{
    // A popup of 200 x 100 passes 2, 2, 196 and 96.
    return RoundRectRegion(2, 2, size.width() - 4, size.height() - 4, 7, 7);
}
