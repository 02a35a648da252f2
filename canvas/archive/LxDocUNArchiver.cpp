/*
 * Reads stored objects back out of an XML tree by element name. A load parses the text and lists
 * its elements in one go; a reader of a single element takes its part of a lender's index, or
 * walks the element, at its first key lookup. decodeObject has to follow each load, since key
 * lookups start only from a current node. Lookups and attribute reads share one value object, so a
 * result lasts until the next read. Lenders are listed for the whole process under a lock, loaded
 * readers per thread, so a loaded reader must be reset and destroyed on its loading thread.
 */
#include "canvas/archive/LxDocUNArchiver.h"

#include "canvas/archive/ArchiveText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <mutex>
#include <thread>

namespace {

// Numbers are read as in the C locale, whatever the user's.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isBlank(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}
bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// A decimal number at the start of text, after blanks: sign, digits, point and fraction,
// exponent; reading stops at the first character that cannot continue it. Only the first
// 255 bytes take part, as the stored text went through a 256-byte buffer.
float readNumber(std::string_view text)
{
    text = text.substr(0, 255);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    const size_t start = i;
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // The digits as one integer, while it is exact in a double.
    uint64_t mantissa = 0;
    // Counts the digits on both sides of the point, leading zeros included. The mantissa may wrap
    // from 20 digits on, which does no harm: it is used only up to 15.
    size_t digits = 0;
    size_t fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        mantissa = mantissa * 10 + uint64_t(text[i] - '0');
    if (i < n && text[i] == '.')
        for (++i; i < n && isDigit(text[i]); ++i, ++digits, ++fractionDigits)
            mantissa = mantissa * 10 + uint64_t(text[i] - '0');
    if (digits == 0)
        return 0;
    size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        const size_t exponentStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        // An exponent mark without digits is not part of the number: "2em" leaves end before the
        // 'e' and reads as 2.
        if (j > exponentStart)
            end = j;
    }
    // Both parts of the quotient are exact, so the division rounds it as a full conversion does.
    if (end == i && digits <= 15) {
        // "-12.5" has mantissa 125 and one fraction digit: 125 / 10 = 12.5, then negated. The
        // table index is at most 15 here.
        const double value = double(mantissa) / ArchiveText::kPowersOfTen[fractionDigits];
        return float(negative ? -value : value);
    }
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    double value = 0;
    // from_chars takes a leading minus but rejects a plus.
    const char* afterPlus = *first == '+' ? first + 1 : first;
    const auto parsed = std::from_chars(afterPlus, last, value);
    if (parsed.ec == std::errc())
        return float(value);
    // Out of range: as the C library reads it (infinite or zero).
    char buffer[256];
    // The text was cut to 255 bytes above, so the terminator always fits.
    std::memcpy(buffer, first, end - start);
    buffer[end - start] = '\0';
    return float(strtod_l(buffer, nullptr, cLocale()));
}

constexpr size_t npos = std::string_view::npos;

// The number that follows the separator found at or after from; 0 when there is none.
// Sets next to just after the separator, or npos.
float numberAfter(std::string_view text, char separator, size_t from, size_t& next)
{
    // A missing separator hands npos on through next, so the numbers after it in a chain of calls
    // read as 0 too.
    const size_t at = from == npos ? npos : text.find(separator, from);
    if (at == npos) {
        next = npos;
        return 0;
    }
    next = at + 1;
    return readNumber(text.substr(next));
}

std::string_view textOf(const ArchiveValue* value)
{
    return value ? value->text() : std::string_view();
}

// Byte value of one colour part, rounded and kept to its low eight bits.
uint32_t colourByte(std::string_view part)
{
    const float scaled = std::round(readNumber(part) * 255.0f);
    // Casting a float outside the range of int is undefined, and a long number can even read as
    // infinite, so such a part counts as 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483647.0f))
        return 0;
    // 0.5 scales to 127.5 and rounds to 128; 1.5 scales to 382.5, rounds to 383 and wraps to 127
    // instead of stopping at 255.
    return uint32_t(int(scaled)) & 0xFF;
}

// The readers that lend parts of their index, the latest first.
std::mutex g_lendersLock;
// Holds plain pointers, so a reader must take itself off before its index changes hands or dies.
std::vector<const LxDocUNArchiver*> g_lenders;

// The readers of this thread holding a loaded document.
thread_local std::vector<LxDocUNArchiver*> t_loaded;

} // namespace

LxDocUNArchiver::~LxDocUNArchiver()
{
    // Both lists point at this reader, so it leaves them before its members are destroyed.
    StopLending();
    Unregister();
}

xml::Result LxDocUNArchiver::LoadFile(const std::string& path)
{
    // Must come before the parse, which fills m_index itself. The scope goes too, because Root
    // prefers it to the loaded document.
    ResetIndex();
    m_scope = {};
    return Indexed(m_document.loadFile(path, {}, &m_index));
}

xml::Result LxDocUNArchiver::LoadXML(std::string_view text)
{
    ResetIndex();
    m_scope = {};
    return Indexed(m_document.load(text, {}, &m_index));
}

xml::Result LxDocUNArchiver::LoadDocumentFile(const std::string& path)
{
    ResetIndex();
    m_scope = {};
    // The order of the parts matters: PictureCount reads the notes at the first three positions,
    // StrokeNesting the one after them.
    static const std::vector<std::string_view> pageList{"kov_graphic_doc", "kov_document", "kov_canvas-list"};
    static const std::vector<std::string_view> parts{
        kPictureKeys[0], kPictureKeys[1], kPictureKeys[2], kStrokeKey};
    return Indexed(m_document.loadFileInSections(path, "kov_canvas", pageList, parts, {}, &m_index));
}

int LxDocUNArchiver::PageCount() const
{
    return int(m_document.sectionCount());
}

std::size_t LxDocUNArchiver::PictureCount() const
{
    std::size_t pictures = 0;
    const std::vector<xml::Document::Noted>& noted = m_document.noted();
    for (std::size_t i = 0; i < noted.size() && i < std::size(kPictureKeys); ++i)
        pictures += noted[i].elements;
    return pictures;
}

int LxDocUNArchiver::StrokeNesting() const
{
    const std::vector<xml::Document::Noted>& noted = m_document.noted();
    return noted.size() > std::size(kPictureKeys) ? noted[std::size(kPictureKeys)].depth : 0;
}

std::size_t LxDocUNArchiver::FileBytes() const
{
    return m_document.fileBytes();
}

xml::Result LxDocUNArchiver::LoadPage(LxDocUNArchiver& whole, int index)
{
    ResetIndex();
    m_scope = {};
    // A negative index would become a huge one when cast to size_t.
    if (index < 0)
        return {false, "the document has no page " + std::to_string(index)};
    xml::Result loaded = Indexed(m_document.loadSection(whole.m_document, size_t(index), &m_index));
    // Set after the reset above, which clears it. The pointer is plain, so whole must stay alive
    // while this page is read.
    if (loaded)
        m_documentBudget = &whole.Budget();
    return loaded;
}

// The document's elements were listed while it was checked.
xml::Result LxDocUNArchiver::Indexed(xml::Result loaded)
{
    m_indexed = loaded.ok;
    if (!m_indexed)
        return loaded;
    // Only this reader's own budget starts afresh. A page draws on the budget of the whole
    // document, which keeps its count from page to page.
    m_budget.Restart();
    Register();
    if (m_index.searchable())
        Lend();
    return loaded;
}

void LxDocUNArchiver::LoadElement(xml::Node element)
{
    // Checked before anything is reset, so a refused call leaves the reader as it was.
    if (Root())
        throw xml::Error("the reader already holds a document");
    ResetIndex();
    m_scope = element;
    // The latest loaded reader is asked first. When none on this thread holds the element, the
    // reader falls back on its own budget.
    for (auto loaded = t_loaded.rbegin(); loaded != t_loaded.rend(); ++loaded)
        if ((*loaded)->m_document.holds(element)) {
            m_documentBudget = &(*loaded)->Budget();
            break;
        }
}

DocumentBudget& LxDocUNArchiver::Budget()
{
    return m_documentBudget ? *m_documentBudget : m_budget;
}

void LxDocUNArchiver::Register()
{
    t_loaded.push_back(this);
    m_registered = true;
}

void LxDocUNArchiver::Unregister()
{
    if (!m_registered)
        return;
    // The flag guarantees that the entry exists in this thread's list, so the search result needs
    // no check.
    t_loaded.erase(std::find(t_loaded.begin(), t_loaded.end(), this));
    m_registered = false;
}

xml::Node LxDocUNArchiver::Root() const
{
    return m_scope ? m_scope : m_document.root();
}

void LxDocUNArchiver::ResetIndex()
{
    // Lending ends before the index is emptied, so that no element's reader searches a cleared
    // index. m_listKey is dropped as well, because it points at a name held by the old document.
    StopLending();
    Unregister();
    m_documentBudget = nullptr;
    m_index.clear();
    m_indexed = false;
    m_list.clear();
    m_count = 0;
    m_listKey = nullptr;
    m_hintNode = {};
}

void LxDocUNArchiver::Index()
{
    if (m_indexed)
        return;
    const xml::Node root = Root();
    // Borrowing saves a walk over the element. The borrower then lends in its turn, so readers of
    // elements deeper down can take from its smaller index.
    if (!Borrow(root, m_index))
        m_index.build(root);
    m_indexed = true;
    if (m_index.searchable())
        Lend();
}

void LxDocUNArchiver::Lend()
{
    std::lock_guard guard(g_lendersLock);
    m_lendingThread = std::this_thread::get_id();
    g_lenders.push_back(this);
    m_lending = true;
}

void LxDocUNArchiver::StopLending()
{
    if (!m_lending)
        return;
    std::lock_guard guard(g_lendersLock);
    g_lenders.erase(std::find(g_lenders.begin(), g_lenders.end(), this));
    m_lending = false;
}

// Only from readers of the same thread: a lender goes on filling in its index while it reads.
bool LxDocUNArchiver::Borrow(xml::Node element, xml::ElementIndex& into)
{
    const std::thread::id thread = std::this_thread::get_id();
    std::lock_guard guard(g_lendersLock);
    // The latest lender comes first. The thread is compared before extract runs, so another
    // thread's index is never touched.
    for (auto lender = g_lenders.rbegin(); lender != g_lenders.rend(); ++lender)
        if ((*lender)->m_lendingThread == thread && (*lender)->m_index.extract(element, into))
            return true;
    return false;
}

xml::Node LxDocUNArchiver::decodeObject()
{
    m_current = Root();
    return m_current;
}

// Lookups only ever find elements.
const ArchiveValue* LxDocUNArchiver::Read(xml::Node element)
{
    m_text = element.typeName();
    m_value.setElement(element);
    return &m_value;
}

const ArchiveValue* LxDocUNArchiver::decodeObjectForKey(const char* key)
{
    m_list.clear();
    m_listKey = nullptr;
    const xml::ElementIndex::Entry* first = nullptr;
    if (m_current) {
        Index();
        // find answers with a position past the last entry when nothing matches.
        const std::size_t found = m_index.find(key);
        if (found < m_index.entries().size())
            first = &m_index.entries()[found];
    }
    // Provisional: CompleteList replaces it with the true number of matches.
    m_count = first ? 1 : 0;
    // Without a match the earlier selection stays.
    if (!first)
        return nullptr;
    m_list.push_back(first->node);
    // The document's own copy of the name is kept, as the caller's key need not outlive this call.
    m_listKey = first->name;
    m_selected = first->node;
    return Read(m_selected);
}

// Most lookups only want their first match; the others are gathered on demand.
void LxDocUNArchiver::CompleteList()
{
    if (!m_listKey)
        return;
    m_list.clear();
    const std::vector<xml::ElementIndex::Entry>& entries = m_index.entries();
    // Starts over from the first match, hence the cleared list. With matches at entries 2 and 7,
    // the search resumes at 3 and then at 8, where it runs off the end.
    for (std::size_t i = m_index.find(m_listKey); i < entries.size(); i = m_index.find(m_listKey, i + 1))
        m_list.push_back(entries[i].node);
    m_count = int(m_list.size());
    m_listKey = nullptr;
}

const std::vector<xml::Node>& LxDocUNArchiver::KeptList()
{
    CompleteList();
    return m_list;
}

int LxDocUNArchiver::KeptCount()
{
    CompleteList();
    return m_count;
}

const ArchiveValue* LxDocUNArchiver::GetObjectAttribute(xml::Node node, const char* name)
{
    // A hint is carried over only between reads of the same node; another node starts with a fresh
    // one.
    if (node != m_hintNode) {
        m_hintNode = node;
        m_hint = xml::AttributeHint();
    }
    const char* text = node ? node.attribute(name, m_hint) : nullptr;
    if (!text)
        return nullptr;
    // Reading an attribute moves the selection to its node; a missing attribute changes neither
    // selection nor value.
    m_selected = node;
    m_value.setAttributeText(text);
    return &m_value;
}

xml::Node LxDocUNArchiver::At(const std::vector<xml::Node>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : xml::Node();
}

xml::Node LxDocUNArchiver::SelectObjectForID(int index)
{
    // The first match is already in the list, so index 0 does not pay for gathering the rest.
    if (index != 0)
        CompleteList();
    xml::Node node = At(m_list, index);
    if (node)
        m_selected = node;
    return node;
}

void LxDocUNArchiver::GetChilds()
{
    // Without this, a later CompleteList would overwrite the children with the matches of the
    // previous key.
    m_listKey = nullptr;
    m_list = m_current.children();
    m_count = int(m_list.size());
}

xml::Node LxDocUNArchiver::GetChild(int index)
{
    // Takes the list as it stands: after a key lookup only index 0 is there until the list has
    // been completed.
    m_child = At(m_list, index);
    return m_child;
}

const ArchiveValue* LxDocUNArchiver::decodeObjectForKeyfromChild(const char* key)
{
    m_childList.clear();
    // The search covers this reader's whole document; the selection only decides whether it runs.
    if (m_selected)
        Root().collectElements(key, m_childList);
    m_childCount = int(m_childList.size());
    // Several matches give null, but they stay in the child list for SelectChiledObjectForID.
    if (m_childCount != 1)
        return nullptr;
    m_selected = m_childList.front();
    return Read(m_selected);
}

xml::Node LxDocUNArchiver::SelectChiledObjectForID(int index)
{
    xml::Node node = At(m_childList, index);
    if (node)
        m_selected = node;
    return node;
}

float LxDocUNArchiver::DecodeNumberForBSTR(const ArchiveValue* value)
{
    return readNumber(textOf(value));
}

paint::PointF LxDocUNArchiver::DecodePointForBSTR(const ArchiveValue* value)
{
    const std::string_view text = textOf(value);
    size_t next = 0;
    // "{12.5, 40}" gives x 12.5 after the brace and y 40 after the comma, the blank being skipped.
    const float x = numberAfter(text, '{', 0, next);
    const float y = numberAfter(text, ',', next, next);
    return {x, y};
}

paint::RectF LxDocUNArchiver::DecodeCanvassizeForBSTR(const ArchiveValue* value)
{
    const paint::PointF size = DecodePointForBSTR(value);
    return {0, 0, size.X, size.Y};
}

paint::RectF LxDocUNArchiver::DecodeFramesizeForBSTR(const ArchiveValue* value)
{
    const std::string_view text = textOf(value);
    // The outer brace is stepped over first: "{{10, 20}, {300, 200}}" gives 10, 20, 300, 200. A
    // plain "{10, 20}" has no inner brace and gives all zeros.
    const size_t outer = text.find('{');
    size_t next = outer == npos ? npos : outer + 1;
    const float x = numberAfter(text, '{', next, next);
    const float y = numberAfter(text, ',', next, next);
    const float width = numberAfter(text, '{', next, next);
    const float height = numberAfter(text, ',', next, next);
    return {x, y, width, height};
}

uint32_t LxDocUNArchiver::DecodeColorForBstr(const ArchiveValue* value)
{
    const std::string_view text = textOf(value);
    const size_t open = text.find('{');
    if (open == npos)
        return 0;
    // Position of the separator before each part; npos marks a part that is absent.
    size_t cuts[4] = {open, npos, npos, npos};
    for (int k = 1; k < 4 && cuts[k - 1] != npos; ++k)
        cuts[k] = text.find(',', cuts[k - 1] + 1);
    uint32_t colour = 0;
    for (int k = 0; k < 4; ++k) {
        uint32_t part = 0;
        if (cuts[k] != npos) {
            const size_t end = k < 3 ? cuts[k + 1] : text.find('}', cuts[k] + 1);
            part = colourByte(text.substr(cuts[k] + 1, end == npos ? npos : end - cuts[k] - 1));
        }
        // Absent parts are shifted in as 0 so the others keep their place: "{1, 0.5, 0, 0}" gives
        // 0xFF800000 and "{1}" gives 0xFF000000.
        colour = (colour << 8) | part;
    }
    return colour;
}
