/*
 * Shows the materials of one collection as five sections that open and close, each with a
 * thumbnail list and a record list of the same items. ShowCollection and SetFilter load the items,
 * work out section heights and set the scroll range; the controls then move later, through a timer
 * and a posted message that ends in Relayout. Closing a section, switching its list and scrolling
 * take the same way. List notifications note the list last used, and actions on an item get its
 * file through ItemPath, which may ask about a missing file and rebuild everything.
 */
#include "whiteboard/library/views/CMaterialCustomControl.h"

#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "classdb/LibraryPath.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/AssetPath.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryNames.h"
#include "whiteboard/library/views/LibraryViewHost.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

using namespace LibraryLayout;

namespace {

constexpr UINT kScrollBarId = 8090;
// The documents list starts with its two default pictures (single graphic, document).
constexpr int kDocumentDefaults = 2;
constexpr DWORD kHeaderText = 0xFF7E7E7E;
constexpr DWORD kHeaderSelectedText = 0xFFFFFFFF;

// The title is looked up by key, with the English text to fall back on. The width is meant for a
// list kListWidth wide and is scaled to the real one.
struct Column {
    const char16_t* key;
    const char16_t* english;
    int width;
    int format;
};

// What tells one section from another; the rest of the code treats them alike by index.
struct SectionLook {
    const char16_t* captionKey;
    const char16_t* dragFormat;
    bool previews; // sections 4 and 5 have a disabled preview button only
    // Even numbers are thumbnail lists, odd ones record lists: 4 is the pictures' thumbnails and 5
    // their records. The numbers do not follow the section order, so they have to be looked up
    // here.
    int activeList; // the thumbnail list's index; the record list's is one more
    std::vector<Column> columns;
};

// Indexed by section number, so the rows must stay in the order of the Section values. The column
// widths add up to 215 in each row, for instance 96 + 48 + 71 for audio.
const std::array<SectionLook, kSections>& looks()
{
    static const std::array<SectionLook, kSections> table{{
        {u"Audio", u"AudioDragDropFormat", true, 0,
            {{u"Title", u"Title", 96, LVCFMT_LEFT}, {u"Time", u"Time", 48, LVCFMT_CENTER},
                {u"Artist", u"Artist", 71, LVCFMT_RIGHT}}},
        {u"Image", u"ImageDragDropFormat", true, 4,
            {{u"Title", u"Title", 127, LVCFMT_LEFT}, {u"Dimension", u"Dimension", 88, LVCFMT_RIGHT}}},
        {u"Video", u"VideoDragDropFormat", true, 2,
            {{u"Title", u"Title", 147, LVCFMT_LEFT}, {u"Time", u"Time", 68, LVCFMT_CENTER}}},
        {u"Quor+", u"KBXDragDropFormat", false, 6,
            {{u"Title", u"Title", 127, LVCFMT_LEFT}, {u"PageCount", u"PageCount", 88, LVCFMT_CENTER}}},
        {u"Flash", u"FlashDragDropFormat", false, 8, {{u"Title", u"Title", 215, LVCFMT_LEFT}}},
    }};
    return table;
}

// The record columns after the Title.
std::vector<QString> recordTexts(int section, const ItemRecord& item)
{
    // The texts must come in the order of the section's columns in looks(), because LoadItems puts
    // text c into column c + 1. Flash has a Title alone and so yields nothing here.
    switch (section) {
    case Sound:
        return {item.GetTime(), item.GetArtist()};
    case Picture:
        return {item.GetSize()};
    case Video:
        return {item.GetTime()};
    case Documents:
        return {item.GetPage()};
    default:
        return {};
    }
}

QString text(const char16_t* section, const char16_t* key, const char16_t* english)
{
    return LocalText(section, key, english);
}

// The strip on the right that is taken off the control's width to get the width of the lists.
constexpr int kScrollBarWidth = 17;

DialogTemplate viewTemplate(CMaterialCustomControl::Geometry geometry)
{
    DialogTemplate t;
    t.className = QStringLiteral("CMaterialCustomControl");
    t.rect = RECT{0, 0, geometry.width, geometry.height};
    t.style = WS_CHILD | WS_VISIBLE;
    return t;
}

} // namespace

// header, preview, Thumbnail, Record, thumbnail list, record list
const std::array<CMaterialCustomControl::SectionIds, kSections> CMaterialCustomControl::kIds{{
    {9033, 8024, 8028, 8029, 8010, 8040},
    {8021, 8026, 8030, 8031, 8011, 8042},
    {8022, 8025, 8032, 8033, 8012, 8041},
    {8023, 8027, 8034, 8035, 8013, 8043},
    {8015, 8016, 8036, 8037, 8014, 8044},
}};

// Registers handlers only; the child controls are created in OnInitDialog. The section number is
// captured by value, so each handler keeps its own.
CMaterialCustomControl::CMaterialCustomControl(
    LibraryViewHost& host, QString installFolder, Geometry geometry)
    : CDialog(viewTemplate(geometry))
    , m_host(host)
    , m_strInstallFolder(std::move(installFolder))
    , m_geometry(geometry)
    , m_nListWidth(geometry.width - kScrollBarWidth)
    , m_nPicturePreviewMessage(WM_LIBRARY_PREVIEW_IMAGE)
{
    for (int s = 0; s < kSections; ++s) {
        AddCommandHandler(kIds[s].header, [this, s] { OnHeader(s); });
        AddCommandHandler(kIds[s].thumbnailButton, [this, s] { OnListMode(s, false); });
        AddCommandHandler(kIds[s].recordButton, [this, s] { OnListMode(s, true); });
        // Where the preview button is only a disabled picture, no handler is registered and a
        // click does nothing.
        if (looks()[s].previews)
            AddCommandHandler(kIds[s].preview, [this, s] { OnPreview(s); });
        for (const bool records : {false, true}) {
            const UINT id = records ? kIds[s].records : kIds[s].thumbnails;
            for (const UINT code : {NM_CLICK, NM_DBLCLK, LVN_BEGINDRAG})
                AddNotifyHandler(code, id, [this, s, records, code](NMHDR* header, LRESULT*) {
                    OnListNotify(s, records, code, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
                });
            // The list never takes the typed name by itself: the rename sets it where it worked.
            AddNotifyHandler(LVN_ENDLABELEDIT, id, [this, s, records](NMHDR* header, LRESULT* result) {
                // The text pointer is null when the edit was cancelled, which OnEndLabelEdit
                // checks.
                OnEndLabelEdit(s, records, reinterpret_cast<NMLVDISPINFO*>(header)->pszText);
                *result = FALSE;
            });
        }
    }
    AddMessageHandler(WM_LIBRARY_DROP, [this](WPARAM, LPARAM) {
        KeepDroppedGraphics();
        return LRESULT(0);
    });
    // Posted by OnTimer once the scheduled delay is over.
    AddMessageHandler(WM_LIBRARY_RELAYOUT, [this](WPARAM, LPARAM) {
        Relayout();
        return LRESULT(0);
    });
    // The message's parameters are not used: the place is the cursor's position now, mapped into
    // the thumbnail list. Before the list has a widget there is nothing to map to.
    AddMessageHandler(WM_LIBRARY_PAGE_SCRUB, [this](WPARAM, LPARAM) {
        CMyListCtrl& documents = m_sections[Documents].thumbnails;
        if (documents.GetWidget()) {
            const QPoint cursor = documents.GetWidget()->mapFromGlobal(QCursor::pos());
            ScrubAt(POINT{cursor.x(), cursor.y()});
        }
        return LRESULT(0);
    });
}

CMaterialCustomControl::~CMaterialCustomControl() = default;

bool CMaterialCustomControl::CreateView(CWnd* parent, int x, int y)
{
    if (!Create(parent))
        return false;
    MoveWindow(x, y, m_geometry.width, m_geometry.height);
    return true;
}

// Inside this class the function hides the section constant of the same name, which therefore has
// to be written LibraryLayout::Picture.
QString CMaterialCustomControl::Picture(const QString& name) const
{
    return AssetPath::Find(m_strInstallFolder, QStringLiteral("ToolBarDialogImage/MyLibraryDialog/") + name);
}

// Lies inside the collection's folder, so it changes with each ShowCollection.
QString CMaterialCustomControl::ThumbnailFolder() const
{
    return QDir(m_strFolder).filePath(QStringLiteral("Zel_thumbnail_tmp"));
}

// The order matters: Rebuild fills the lists, sets the header pictures and writes to the scroll
// bar, so all of these have to exist before it runs.
BOOL CMaterialCustomControl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_scrollBar.Create(SBS_VERT | WS_VISIBLE, RECT{m_nListWidth, 0, m_geometry.width, m_geometry.height + 1},
        this, kScrollBarId);
    for (int s = 0; s < kSections; ++s)
        CreateSection(s);
    LoadTexts();
    Rebuild();
    RegisterDropTarget();
    return TRUE;
}

void CMaterialCustomControl::CreateSection(int s)
{
    SectionState& section = m_sections[s];
    // The size of one pixel is a placeholder; Relayout gives the buttons their places. The normal
    // picture is used for the 'q' slot as well.
    const auto button = [&](CHoverPNGButton& b, UINT id, const QString& normal, const QString& hover) {
        b.Create(QString(), WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 1, 1}, this, id);
        b.LoadPNG(Picture(normal), 'o');
        b.LoadPNG(Picture(hover), 'p');
        b.LoadPNG(Picture(normal), 'q');
    };
    // Both pictures are the closed one for now. ShowHeaderPicture puts in the right one once the
    // section's height is known.
    button(section.header, kIds[s].header, QStringLiteral("MyLibrary-DraftDownButton-Closer.png"),
        QStringLiteral("MyLibrary-DraftDownButton-Closer.png"));
    const QString previewNormal = looks()[s].previews ? QStringLiteral("MyLibrary-PreviewButton-Normal.png")
                                                      : QStringLiteral("MyLibrary-PreviewButton-Disable.png");
    const QString previewHover = looks()[s].previews ? QStringLiteral("MyLibrary-PreviewButton-Select.png")
                                                     : QStringLiteral("MyLibrary-PreviewButton-Disable.png");
    button(section.preview, kIds[s].preview, previewNormal, previewHover);
    button(section.thumbnailButton, kIds[s].thumbnailButton,
        QStringLiteral("MyLibrary-ListOption-Normal.png"), QStringLiteral("MyLibrary-ListOption-Select.png"));
    button(section.recordButton, kIds[s].recordButton, QStringLiteral("MyLibrary-ViewOption-Normal.png"),
        QStringLiteral("MyLibrary-ViewOption-Select.png"));

    const DWORD listStyle = LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING;
    // Created without WS_VISIBLE, unlike the thumbnails below, so a section starts with its
    // thumbnails.
    section.records.Create(listStyle, RECT{0, 0, m_nListWidth, 1}, this, kIds[s].records);
    section.records.SetFixedRowHeight();
    // The columns share a wider list as they share the library window's.
    for (size_t c = 0; c < looks()[s].columns.size(); ++c) {
        const Column& column = looks()[s].columns[c];
        // Multiplied before dividing, so that rounding down happens once. In a list twice as wide
        // as kListWidth, a column of 96 becomes 192.
        section.records.InsertColumn(
            int(c), QString(), column.format, column.width * m_nListWidth / kListWidth);
    }
    section.thumbnails.Create(
        listStyle | LVS_NOSCROLL | WS_VISIBLE, RECT{0, 0, m_nListWidth, 1}, this, kIds[s].thumbnails);
    // The list does not scroll by itself. It gets the height worked out for its section, and the
    // control's one scroll bar moves all sections together.
    section.thumbnails.SetView(LV_VIEW_ICON);
    section.thumbnails.SetIconSpacing(kThumbnailRow, kThumbnailRow);
    section.images.Create(64, 64, ILC_COLOR32, 10, 30);
    section.thumbnails.SetImageList(&section.images);
}

// Needs the buttons and columns made by CreateSection, since it only sets captions, tooltips and
// column titles on them.
void CMaterialCustomControl::LoadTexts()
{
    static constexpr const char16_t* kDialog = u"CMyLibraryDialog";
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        const SectionLook& look = looks()[s];
        section.header.m_pFont = std::make_unique<QFont>(QStringLiteral("Times New Roman"));
        section.header.m_pFont->setPointSize(9);
        section.header.SetTextColor(kHeaderText);
        section.header.SetSelectedTextColor(kHeaderSelectedText);
        section.header.m_pHoverTextBrush = std::make_unique<QBrush>(QColor::fromRgba(kHeaderText));
        // The key doubles as the English caption.
        section.header.SetCaption(text(kDialog, look.captionKey, look.captionKey));
        section.preview.SetTooltip(text(u"CMaterialCustomControl", u"Preview", u"Preview"));
        section.thumbnailButton.SetTooltip(text(kDialog, u"Thumbnail", u"Thumbnail List"));
        section.recordButton.SetTooltip(text(kDialog, u"Record", u"Record List"));
        for (size_t c = 0; c < look.columns.size(); ++c)
            section.records.SetColumnTitle(
                int(c), text(kDialog, look.columns[c].key, look.columns[c].english));
    }
}

// Fills both lists of every section from the database. It leaves heights, modes and the scroll bar
// alone; Rebuild and Reload set those afterwards.
void CMaterialCustomControl::LoadItems()
{
    // The image index of each kind's default picture, indexed by kind. A kind that is not loaded
    // below keeps -1, meaning no picture.
    std::array<int, KindFlash + 1> defaults{};
    defaults.fill(-1);
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        section.thumbnails.DeleteAllItems();
        section.records.DeleteAllItems();
        section.images.Create(64, 64, ILC_COLOR32, 10, 30);
        section.thumbnails.SetImageList(&section.images);
    }
    // The default picture of each kind, in the order the sections' lists take them.
    for (const int kind : {KindSound, KindGraphic, KindDocument, KindVideo, KindPicture, KindFlash}) {
        const QImage picture(Picture(QStringLiteral("Default_Thumbnail/") + DefaultPictureOf(kind)));
        // SectionOf is dereferenced unchecked, so a kind added to this list must have a section.
        // Graphic comes before document, and both go to the documents list at 0 and 1, which is
        // what kDocumentDefaults counts on.
        defaults[size_t(kind)] = m_sections[*SectionOf(kind)].images.Add(picture);
    }
    m_items.clear();
    // Without a factory the sections end up empty, with just their default pictures loaded.
    if (m_pFactory) {
        std::unique_ptr<DataAccess::CDAOItemBase> dao = m_pFactory->CreateItemDAO();
        ItemRecord query;
        query.SetCollectionID(m_nCollectionID);
        // In this query the artist field carries the filter text, not an artist.
        query.SetArtist(m_strFilter);
        m_items = dao->Select(query);
    }
    for (const ItemRecord& item : m_items) {
        const std::optional<Section> s = SectionOf(item.GetType());
        // An item of a type no section takes stays in m_items but is not listed.
        if (!s)
            continue;
        SectionState& section = m_sections[*s];
        int image = defaults[size_t(item.GetType())];
        const std::optional<QString> thumbnail = ThumbnailOf(item.GetType(), item.GetTitle());
        // The thumbnail's file name comes from the title, so a title that could lead out of the
        // folder is not used to build a path. Such an item is still listed, on the default
        // picture.
        if (thumbnail && DataAccess::LibraryPath::IsSafeName(item.GetTitle())) {
            const QImage picture(QDir(ThumbnailFolder()).filePath(*thumbnail));
            // A thumbnail that is missing or unreadable leaves the default picture in place.
            if (!picture.isNull())
                image = section.images.Add(picture);
        }
        // The list sorts itself, so the row asked for is not where the item lands. The other
        // columns must be filled through the row returned.
        const int row = section.records.InsertItem(0, item.GetTitle());
        const std::vector<QString> texts = recordTexts(*s, item);
        for (size_t c = 0; c < texts.size(); ++c)
            section.records.SetItemText(row, int(c) + 1, texts[c]);
        section.thumbnails.InsertItem(0, item.GetTitle(), image);
    }
    for (int s = 0; s < kSections; ++s)
        ShowPreviewPicture(s);
}

// An empty section gets the disabled picture in all three slots. The button is not switched off by
// this: OnPreview itself returns when nothing is selected.
void CMaterialCustomControl::ShowPreviewPicture(int s)
{
    if (!looks()[s].previews)
        return;
    CHoverPNGButton& preview = m_sections[s].preview;
    const bool any = m_sections[s].thumbnails.GetItemCount() > 0;
    preview.LoadPNG(Picture(any ? QStringLiteral("MyLibrary-PreviewButton-Normal.png")
                                : QStringLiteral("MyLibrary-PreviewButton-Disable.png")),
        'o');
    preview.LoadPNG(Picture(any ? QStringLiteral("MyLibrary-PreviewButton-Select.png")
                                : QStringLiteral("MyLibrary-PreviewButton-Disable.png")),
        'p');
    preview.LoadPNG(Picture(any ? QStringLiteral("MyLibrary-PreviewButton-Normal.png")
                                : QStringLiteral("MyLibrary-PreviewButton-Disable.png")),
        'q');
    preview.Invalidate(false);
}

// Goes by the height and not by the closed flag, so an open section whose height comes out as 0
// also shows the closed picture. Call it after the height is set.
void CMaterialCustomControl::ShowHeaderPicture(int s)
{
    CHoverPNGButton& header = m_sections[s].header;
    const QString picture
        = Picture(m_sections[s].height != 0 ? QStringLiteral("MyLibrary-DraftDownButton-Open.png")
                                            : QStringLiteral("MyLibrary-DraftDownButton-Closer.png"));
    header.LoadPNG(picture, 'o');
    header.LoadPNG(picture, 'p');
    header.LoadPNG(picture, 'q');
    header.Invalidate(false);
}

// Keeps exactly one of the two lists shown. ItemPath depends on that, since it reads the title
// from the visible list.
void CMaterialCustomControl::ShowListOfMode(int s)
{
    SectionState& section = m_sections[s];
    section.thumbnails.ShowWindow(section.recordMode ? SW_HIDE : SW_SHOW);
    section.records.ShowWindow(section.recordMode ? SW_SHOW : SW_HIDE);
}

// LoadItems adds an item to both lists together, so the thumbnail count holds in record mode too.
int CMaterialCustomControl::ItemCount(int s) const
{
    return m_sections[s].thumbnails.GetItemCount();
}

CMyListCtrl& CMaterialCustomControl::ShownList(int s)
{
    return m_sections[s].recordMode ? m_sections[s].records : m_sections[s].thumbnails;
}

// Starts afresh: all sections open, thumbnails shown, scrolled to the top. Reload is the gentler
// way that keeps what the user opened and chose.
void CMaterialCustomControl::Rebuild()
{
    LoadItems();
    std::array<int, kSections> heights{};
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        section.closed = false;
        section.recordMode = false;
        ShowListOfMode(s);
        // The two false arguments are the closed and recordMode flags just reset above.
        section.height
            = LibraryLayout::SectionHeight(false, false, ItemCount(s), ThumbnailsPerRow(m_nListWidth));
        heights[size_t(s)] = section.height;
        ShowHeaderPicture(s);
    }
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = LibraryLayout::ScrollMaximum(heights);
    info.nPage = UINT(m_geometry.height);
    info.nPos = 0;
    m_scrollBar.SetScrollInfo(&info);
    m_nOffset = 0;
    ScheduleRelayout();
}

// Reads the items again but keeps each section's closed state and list mode. Heights are worked
// out anew because the item counts may have changed.
void CMaterialCustomControl::Reload()
{
    LoadItems();
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        section.height = LibraryLayout::SectionHeight(
            section.closed, section.recordMode, ItemCount(s), ThumbnailsPerRow(m_nListWidth));
        ShowListOfMode(s);
        ShowHeaderPicture(s);
    }
    UpdateScrollRange();
}

int CMaterialCustomControl::ScrollPosition()
{
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    return info.nPos;
}

int CMaterialCustomControl::ScrollMaximum()
{
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    return info.nMax;
}

// Call after any change of a section's height. Range and page are set in two steps, and the
// position is left for the bar to settle.
void CMaterialCustomControl::UpdateScrollRange()
{
    std::array<int, kSections> heights{};
    for (int s = 0; s < kSections; ++s)
        heights[size_t(s)] = m_sections[s].height;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = LibraryLayout::ScrollMaximum(heights);
    m_scrollBar.SetScrollInfo(&info);
    info.fMask = SIF_PAGE;
    info.nPage = UINT(m_geometry.height);
    m_scrollBar.SetScrollInfo(&info);
    // Read back rather than remembered, so the offset agrees with the position the bar holds under
    // its new range. Position 120 gives offset -120.
    m_nOffset = -ScrollPosition();
    ScheduleRelayout();
}

// Takes the offset from the position asked for, without reading the bar back. Relayout later
// checks it against the scroll maximum.
void CMaterialCustomControl::SetPositionAndSchedule(int position)
{
    SCROLLINFO info;
    info.fMask = SIF_POS | SIF_PAGE;
    info.nPos = position;
    info.nPage = UINT(m_geometry.height);
    m_scrollBar.SetScrollInfo(&info);
    m_nOffset = -position;
    ScheduleRelayout();
}

void CMaterialCustomControl::ScheduleRelayout()
{
    // Setting the id again restarts the one timer: changes in quick succession move the
    // controls once.
    SetTimer(kRelayoutTimer, kRelayoutMs);
}

// The timer would go on firing, so it is stopped at its first tick. The move is posted and so runs
// as a message of its own.
void CMaterialCustomControl::OnTimer(UINT_PTR id)
{
    if (id != kRelayoutTimer)
        return CDialog::OnTimer(id);
    KillTimer(kRelayoutTimer);
    PostMessage(WM_LIBRARY_RELAYOUT);
}

// A change shortly before closing may have left the timer running; it must not fire for a window
// that is gone.
void CMaterialCustomControl::OnDestroy()
{
    KillTimer(kRelayoutTimer);
    CDialog::OnDestroy();
}

// Moves the controls to the current offset and heights. It is reached through the timer, so code
// that changes a height schedules it rather than calling it.
void CMaterialCustomControl::Relayout()
{
    ++m_nRelayouts;
    const LibraryLayout::Relayout layout = RelayoutOffset(ScrollMaximum(), m_nOffset);
    // The layout may fall back to another offset than the one wanted; the bar is then set to 0 to
    // match.
    if (layout.resetPosition) {
        SCROLLINFO info;
        info.fMask = SIF_POS;
        info.nPos = 0;
        m_scrollBar.SetScrollInfo(&info);
    }
    const int a = layout.offset;
    int above = 0;
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        // A section starts below the headers and lists of those before it. With offset -50 and
        // heights 100 and 0, section 2 starts at 50 plus two header rows.
        const int y = a + above + kHeaderRow * s;
        section.header.MoveWindow(0, y, 160, kHeaderRow);
        // The four buttons have fixed places that end at 198 + 17 = 215, whatever the list's
        // width. The preview button overlaps the header by one pixel.
        section.preview.MoveWindow(159, y, 22, kHeaderRow);
        section.thumbnailButton.MoveWindow(181, y, 17, kHeaderRow);
        section.recordButton.MoveWindow(198, y, 17, kHeaderRow);
        // The hidden list stays where it was. Switching the mode schedules another relayout, which
        // then places the newly shown one.
        ShownList(s).MoveWindow(0, y + kHeaderRow, m_nListWidth, section.height);
        above += section.height;
    }
    Invalidate(false);
}

// Closing sets the height to 0 but leaves the list mode alone, so reopening brings back the same
// list. The header picture comes last because it depends on the new height.
void CMaterialCustomControl::OnHeader(int s)
{
    SectionState& section = m_sections[s];
    if (!section.closed) {
        section.height = 0;
        section.closed = true;
    } else {
        section.closed = false;
        section.height = LibraryLayout::SectionHeight(
            false, section.recordMode, ItemCount(s), ThumbnailsPerRow(m_nListWidth));
    }
    UpdateScrollRange();
    ShowHeaderPicture(s);
}

void CMaterialCustomControl::OnListMode(int s, bool records)
{
    SectionState& section = m_sections[s];
    // A section without height, closed or with nothing to show, keeps its mode; the buttons do not
    // open it.
    if (section.height == 0)
        return;
    section.recordMode = records;
    section.closed = false;
    ShowListOfMode(s);
    // The two kinds of list can need different heights for the same items, so the height follows
    // the new mode, and the scroll range follows the height.
    section.height
        = LibraryLayout::SectionHeight(false, records, ItemCount(s), ThumbnailsPerRow(m_nListWidth));
    UpdateScrollRange();
    ShownList(s).Invalidate(false);
}

// Hands the file of the selected item to the parent, which does the showing. Sections without
// height and lists without a selection are passed over.
void CMaterialCustomControl::OnPreview(int s)
{
    if (m_sections[s].height == 0)
        return;
    const int item = ShownList(s).GetSelectedItem();
    if (item < 0)
        return;
    QString path = ItemPath(s, item);
    // Empty also when the file was missing, whether the user kept or removed the item.
    if (path.isEmpty())
        return;
    // The parent receives the address of the local path, so it must copy the text if it needs it
    // after this call. Pictures go by their own message, held in m_nPicturePreviewMessage; the
    // other previews share one.
    if (CWnd* parent = GetParent())
        parent->SendMessage(s == LibraryLayout::Picture ? m_nPicturePreviewMessage : WM_LIBRARY_PREVIEW_MEDIA,
            0, LPARAM(&path));
}

// Takes the scroll and wheel messages before the dialog does. The high word is read as signed,
// because a wheel turned the other way sends a negative delta: 0xFF88 is -120.
LRESULT CMaterialCustomControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        OnMouseWheel(short(HIWORD(wParam)));
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CMaterialCustomControl::OnVScroll(UINT code, int trackPosition)
{
    SetFocus();
    // The qualified name is the rule that works out the new position; the plain ScrollPosition()
    // is the member that reads the bar.
    const int position = LibraryLayout::ScrollPosition(
        code, ScrollPosition(), ScrollMaximum(), trackPosition, m_geometry.height);
    SetPositionAndSchedule(position);
}

void CMaterialCustomControl::OnMouseWheel(short delta)
{
    int sum = delta;
    // A delta of 0 means that the amount lies with the lists: what the shown ones have gathered is
    // taken and added up.
    if (delta == 0)
        for (int s = 0; s < kSections; ++s)
            sum += ShownList(s).TakeWheelDelta();
    // One notch is 120. The division cuts towards zero, so 240 gives 2, -120 gives -1, and
    // anything between -120 and 120 moves nothing.
    const int notches = sum / 120;
    if (notches == 0)
        return;
    SetPositionAndSchedule(WheelPosition(notches, ScrollPosition(), ScrollMaximum(), m_geometry.height));
}

// Whitens the area behind the lists, which shows where the moved controls leave gaps. The scroll
// bar's strip is not painted.
void CMaterialCustomControl::OnPaint(QPainter& dc)
{
    dc.fillRect(QRect(0, 0, m_nListWidth, m_geometry.height + 37), Qt::white);
}

bool CMaterialCustomControl::AnyVisible(int s)
{
    return m_sections[s].thumbnails.IsWindowVisible() || m_sections[s].records.IsWindowVisible();
}

// Turns a row into the full path of an existing file. An empty result tells the caller to do
// nothing. When the user agrees to remove a missing file's item, the lists are rebuilt, so row
// numbers taken before the call no longer hold.
QString CMaterialCustomControl::ItemPath(int s, int index)
{
    if (index < 0)
        return QString();
    SectionState& section = m_sections[s];
    QString title;
    // The list is chosen by what is visible, so index has to be a row of the shown list. With both
    // hidden there is no item.
    if (section.thumbnails.IsWindowVisible())
        title = section.thumbnails.GetItemText(index, 0);
    else if (section.records.IsWindowVisible())
        title = section.records.GetItemText(index, 0);
    else
        return QString();
    // A title is a file name of the collection's folder: one that would lead out of it is no item.
    if (title.isEmpty() || !DataAccess::LibraryPath::IsSafeName(title) || m_strFolder.isEmpty())
        return QString();
    const QString path = QDir(m_strFolder).filePath(title);
    if (QFileInfo::exists(path))
        return path;

    // The file may lie on a drive or a network folder that is away for now: the teacher
    // decides whether the item goes.
    const QString question = text(u"CMyLibraryDialog", u"MissingFileAsk",
        u"This file cannot be found: %1. Remove the item from the library? Choose No to keep it, for "
        u"example when its drive or network folder will come back.")
                                 .arg(path);
    // Any answer but Yes leaves the item in the library and the lists untouched.
    if (MessageBox(
            this, question, text(u"CMyLibraryDialog", u"Message3", u"Message"), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return QString();
    if (m_pFactory) {
        ItemRecord removed;
        removed.SetCollectionID(m_nCollectionID);
        removed.SetTitle(title);
        // For this removal the artist field carries the library's root folder, and the library
        // path the thumbnail file that goes with the item.
        removed.SetArtist(m_strLibraryRoot);
        if (const std::optional<QString> thumbnail = ThumbnailToRemove(Section(s), title))
            removed.SetLibraryPath(QDir(ThumbnailFolder()).filePath(*thumbnail));
        m_pFactory->CreateItemDAO()->Delete(removed);
    }
    // Opens all sections and scrolls to the top as well. The result stays empty after a removal,
    // so the caller never acts on the file that was missing.
    Rebuild();
    return QString();
}

QString CMaterialCustomControl::GetSelectedItemPath()
{
    // With all sections closed no list is on show, even though one may still hold a selection.
    if (std::all_of(m_sections.begin(), m_sections.end(), [](const SectionState& s) { return s.closed; }))
        return QString();
    // Five sections with two lists each give the numbers 0 to 9; anything else means that no list
    // has been used.
    if (m_nActiveList < 0 || m_nActiveList >= 10)
        return QString();
    for (int s = 0; s < kSections; ++s) {
        // Halving and doubling strips the lowest bit, so both lists of a section compare equal to
        // its even number: 5 / 2 * 2 = 4, the pictures. The lowest bit then tells records from
        // thumbnails.
        if (m_nActiveList / 2 * 2 != looks()[s].activeList)
            continue;
        CMyListCtrl& list = m_nActiveList % 2 ? m_sections[s].records : m_sections[s].thumbnails;
        return ItemPath(s, list.GetSelectedItem());
    }
    return QString();
}

// Renaming is off until this is called with a root that is not empty, since OnEndLabelEdit gives
// up without one. The sections must be created already for the style to reach their lists.
void CMaterialCustomControl::AllowRename(const QString& libraryRoot)
{
    m_strRenameRoot = libraryRoot;
    for (SectionState& section : m_sections) {
        section.thumbnails.ModifyStyle(0, LVS_EDITLABELS);
        section.records.ModifyStyle(0, LVS_EDITLABELS);
    }
}

// Checks the new name, renames through the database, and only then changes the lists. Each early
// return leaves the old name showing, because the notify handler refuses the typed text.
void CMaterialCustomControl::OnEndLabelEdit(int s, bool records, const QString* text)
{
    if (!text || m_strRenameRoot.isEmpty() || !m_pFactory)
        return;
    const QString newName = *text;
    if (LibraryNames::HasForbiddenCharacter(newName)) {
        MessageBox(this, LibraryNames::ForbiddenCharactersMessage(LibraryNames::NameKind::File), QString());
        return;
    }
    SectionState& section = m_sections[s];
    CMyListCtrl& edited = records ? section.records : section.thumbnails;
    CMyListCtrl& twin = records ? section.thumbnails : section.records;
    // The row is taken from the selection, not from the notification; the lists allow a single
    // selected item.
    const int row = edited.GetSelectedItem();
    if (row < 0)
        return;
    const QString oldName = edited.GetItemText(row, 0);
    if (newName == oldName)
        return;
    // Only a warning: the rename goes on after the box.
    if (LibraryNames::ExtensionChanges(oldName, newName))
        MessageBox(
            this, QStringLiteral("Change the file extension maybe make this file unavailable."), QString());
    std::unique_ptr<DataAccess::CDAOItemBase> dao = m_pFactory->CreateItemDAO();
    ItemRecord all;
    all.SetCollectionID(m_nCollectionID);
    // The query has no filter, so a name also collides with items of the collection that the
    // current filter hides.
    if (LibraryNames::NameCollides(dao->Select(all), oldName, newName)) {
        MessageBox(this, QStringLiteral("Name Collision"), QString());
        return;
    }
    ItemRecord rename;
    rename.SetCollectionID(m_nCollectionID);
    // In this update the artist field carries the library root, the source path the old name and
    // the library path the new one.
    rename.SetArtist(m_strRenameRoot);
    rename.SetSourcePath(oldName);
    rename.SetLibraryPath(newName);
    if (!dao->Update(rename)) {
        MessageBox(this, QStringLiteral("Rename Faild."), QString());
        return;
    }
    edited.SetItemText(row, 0, newName);
    // The twin shows the same materials: its row of exactly that name.
    for (int other = 0; other < twin.GetItemCount(); ++other)
        if (twin.GetItemText(other, 0) == oldName) {
            twin.SetItemText(other, 0, newName);
            break;
        }
    // ScrubAt finds records by title, so m_items must know the new name. This takes the whole
    // collection, without the filter.
    m_items = dao->Select(all);
    QString folder = m_strFolder;
    // The parent gets the address of a local copy of the folder, valid only during the call.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_MATERIAL_RENAMED, 0, LPARAM(&folder));
}

// Gives one title or none. Unlike GetSelectedItemPath it does not look at the file, so it never
// shows a box or rebuilds the lists.
std::vector<QString> CMaterialCustomControl::SelectedTitles()
{
    if (m_nActiveList < 0 || m_nActiveList >= 10)
        return {};
    for (int s = 0; s < kSections; ++s) {
        SectionState& section = m_sections[s];
        if (m_nActiveList / 2 * 2 != looks()[s].activeList || section.closed)
            continue;
        const bool records = m_nActiveList % 2;
        // The list used last has since been switched away, and its selection is no longer what the
        // user sees.
        if (records != section.recordMode)
            return {};
        CMyListCtrl& list = records ? section.records : section.thumbnails;
        const int item = list.GetSelectedItem();
        if (item < 0)
            return {};
        return {list.GetItemText(item, 0)};
    }
    return {};
}

// The active list is noted before the action, for a plain click too, which does nothing else.
// GetSelectedItemPath and SelectedTitles go by it.
void CMaterialCustomControl::OnListNotify(int s, bool records, UINT code, int item)
{
    m_nActiveList = looks()[s].activeList + (records ? 1 : 0);
    if (code == NM_DBLCLK)
        OnDoubleClick(s, item);
    else if (code == LVN_BEGINDRAG)
        OnBeginDrag(s, item);
}

void CMaterialCustomControl::OnDoubleClick(int s, int item)
{
    QString path = ItemPath(s, item);
    if (path.isEmpty())
        return;
    // A document with pages is opened by the parent for a page to be chosen. Everything else,
    // single graphics in the same section included, goes straight to the host.
    if (s == Documents && IsDocumentTitle(path)) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_LIBRARY_SHOW_PAGES, 0, LPARAM(&path));
        return;
    }
    m_host.InsertFile(path);
}

void CMaterialCustomControl::OnBeginDrag(int s, int item)
{
    // The row is checked before ItemPath is called, so a bad index or a host that takes no drags
    // never brings up the missing-file question.
    if (!m_host.ItemsDragOut() || item < 0 || item >= ItemCount(s))
        return;
    const QString path = ItemPath(s, item);
    if (path.isEmpty())
        return;
    // The whole path, however long: the page view reads it up to its NUL.
    DoDragDrop(ShownList(s).GetWidget(), RegisterClipboardFormatW(QString::fromUtf16(looks()[s].dragFormat)),
        DragPathBytes(path), DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

// Compares the exact title, case included, and returns null when there is none. The pointer leads
// into m_items and is good only until the items are loaded again.
const ItemRecord* CMaterialCustomControl::FindItem(const QString& title) const
{
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [&](const ItemRecord& r) { return r.GetTitle() == title; });
    return found == m_items.end() ? nullptr : &*found;
}

// Shows another page of a document under the cursor, chosen by how far the cursor is from the
// middle of the item. A missing record, page or page picture leaves the thumbnail as it is.
void CMaterialCustomControl::ScrubAt(POINT point)
{
    CMyListCtrl& documents = m_sections[Documents].thumbnails;
    if (!documents.IsWindowVisible())
        return;
    const int item = documents.HitTest(point);
    if (item < 0)
        return;
    const QString title = documents.GetItemText(item, 0);
    const ItemRecord* record = FindItem(title);
    if (!record || !DataAccess::LibraryPath::IsSafeName(title))
        return;
    const RECT bounds = documents.GetItemRect(item, LVIR_SELECTBOUNDS);
    // The record keeps its page count as text; toInt gives 0 when that is no number.
    const std::optional<int> page
        = ScrubPage(record->GetPage().toInt(), (bounds.left + bounds.right) / 2, point.x);
    if (!page)
        return;
    const QImage picture(QDir(ThumbnailFolder()).filePath(DocumentPageThumbnail(title, *page)));
    if (picture.isNull())
        return;
    // An item on the kind's default picture gets one of its own, so the others keep theirs.
    CImageList& images = m_sections[Documents].images;
    const int image = documents.GetItemImage(item);
    // Images 0 and 1 are the shared defaults, so the first scrub of such an item adds an image and
    // points the item at it. From then on its index is 2 or more, and the image is replaced in
    // place, so the list does not grow with each move.
    if (image < 0 || image < kDocumentDefaults)
        documents.SetItemImage(item, images.Add(picture));
    else
        images.Replace(image, picture);
    documents.RedrawItem(item);
}

// Switches to another collection while keeping section states and the scroll position. The factory
// is kept as a plain pointer for later loads, renames and removals, so it must outlive them; null
// shows empty sections.
void CMaterialCustomControl::ShowCollection(
    int collectionID, const QString& folder, DataAccess::CFactoryResource* factory)
{
    m_pFactory = factory;
    m_nCollectionID = collectionID;
    m_strFolder = folder;
    // Saved first because Reload overwrites m_nOffset through UpdateScrollRange. The offset is the
    // negated position, so a kept -120 is set again as position 120.
    const int kept = m_nOffset;
    Reload();
    SetPositionAndSchedule(-kept);
    Invalidate(false);
}

// Unlike ShowCollection this rebuilds from scratch: sections open, thumbnails showing, scrolled to
// the top.
void CMaterialCustomControl::SetFilter(const QString& filter)
{
    m_strFilter = filter;
    Rebuild();
}
