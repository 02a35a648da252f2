/*
 * Fills a combo box with font families and draws its items. AddFont queues descriptions, and
 * FillFontList moves them into the list, where each item's data holds a raw pointer that the box
 * owns. ReleaseDescriptions has to run before the items vanish, which is why both a refill and
 * OnDestroy call it first.
 */
#include "whiteboard/shell/controls/combos/CFontComboBox.h"

#include "platform/ui/ColorRef.h"
#include "platform/ui/SystemColors.h"

#include <QFontDatabase>
#include <QPainter>

namespace {

constexpr BYTE kMacCharset = 77;
constexpr DWORD kPrinterFont = 0x100;
constexpr DWORD kTrueType = 0x200;
constexpr DWORD kDeviceFont = 0x400;

} // namespace

CFontComboBox::~CFontComboBox()
{
    // While the box is whole, so that its items' descriptions go with them.
    DestroyWindow();
}

// Zeroing the data after each delete makes a second call harmless, since deleting null does
// nothing, and DrawItem skips such items.
void CFontComboBox::ReleaseDescriptions()
{
    for (int i = 0; i < GetCount(); ++i) {
        delete reinterpret_cast<FontFamilyEntry*>(GetItemData(i));
        SetItemData(i, 0);
    }
}

void CFontComboBox::AddFont(const FontFamilyEntry& font, const QString& script, DWORD flags)
{
    // Names beginning with @ are the vertical variants of fonts.
    if (font.charSet == kMacCharset || font.faceName.startsWith(u'@'))
        return;
    auto entry = std::make_unique<FontFamilyEntry>(font);
    entry->scriptName = script;
    entry->flags = flags;
    m_pendingFonts.push_back(std::move(entry));
}

void CFontComboBox::FillFontList(const QPaintDevice* device)
{
    // Taken before the list is emptied; with no selection the text of the box itself is kept.
    const int selected = GetCurSel();
    const QString remembered = selected >= 0 ? GetLBText(selected) : GetWindowText();

    // Emptying the list first would lose the only pointers to the descriptions.
    ReleaseDescriptions();
    ResetContent();

    for (const QString& family : QFontDatabase::families()) {
        const bool scalable = QFontDatabase::isSmoothlyScalable(family);
        if (!device && !scalable && !QFontDatabase::isScalable(family))
            continue; // a raster font of the screen
        DWORD flags = scalable ? kTrueType : 0;
        // For a device a smoothly scalable family gets 0x300 and another 0x500; for the screen the
        // values are 0x200 and 0.
        if (device)
            flags = kPrinterFont | (scalable ? kTrueType : kDeviceFont);
        FontFamilyEntry font;
        font.faceName = family;
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // Only a family whose single writing system is Symbol gets 2; one that also covers others
        // gets 0.
        font.charSet = systems.size() == 1 && systems.front() == QFontDatabase::Symbol ? 2 : 0;
        AddFont(font, QString(), flags);
    }

    // Entries queued by earlier AddFont calls are added here too, ahead of the families just
    // found.
    for (std::unique_ptr<FontFamilyEntry>& entry : m_pendingFonts) {
        const int index = AddString(entry->faceName);
        // Ownership passes to the item only once it exists. If AddString fails, the entry stays in
        // the queue and the clear below frees it.
        if (index >= 0)
            SetItemData(index, ULONG_PTR(entry.release()));
    }
    m_pendingFonts.clear();

    const int found = remembered.isEmpty() ? int(CB_ERR) : FindString(-1, remembered);
    if (found >= 0)
        SetCurSel(found);
    else
        SetWindowText(remembered);
}

void CFontComboBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item->itemID < 0 || !item->itemData)
        return;
    QPainter& dc = *item->hDC;
    dc.save();
    const RECT& r = item->rcItem;
    const QRect area(r.left, r.top, r.Width(), r.Height());
    if (item->itemState & ODS_SELECTED) {
        dc.fillRect(area, ColorRefToQColor(GetSysColor(COLOR_HIGHLIGHT)));
        dc.setPen(ColorRefToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    } else {
        dc.fillRect(area, ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
        dc.setPen(ColorRefToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    }
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawText(area, Qt::AlignLeft | Qt::AlignTop, GetLBText(item->itemID));
    dc.restore();
}

void CFontComboBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    // Items are as wide as the box's own window, with a fixed height.
    item->itemWidth = UINT(GetWindowRect().Width());
    item->itemHeight = 15;
}

int CFontComboBox::CompareItem(COMPAREITEMSTRUCT* item)
{
    // An item without a description compares as an empty name.
    const auto* first = reinterpret_cast<const FontFamilyEntry*>(item->itemData1);
    const auto* second = reinterpret_cast<const FontFamilyEntry*>(item->itemData2);
    return QString::localeAwareCompare(
        first ? first->faceName : QString(), second ? second->faceName : QString());
}

void CFontComboBox::OnDestroy()
{
    // Must precede the base class's handling, while the items can still be read.
    ReleaseDescriptions();
    CLocalComboBox::OnDestroy();
}
