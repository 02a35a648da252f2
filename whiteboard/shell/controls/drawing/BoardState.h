#pragma once
// What the drawing buttons read of the whiteboard around them. The program installs its
// providers at start; without one a button sees no document, no selection and no templates,
// and draws accordingly (white page buttons, plain swatches, bare template buttons).

#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

class CWnd;
class CriticalSection;
class Graphic;
class LxDocument;
struct GraphicTemplateTable;

// The page browser as its page buttons see it.
struct PageBrowserState {
    // The document of the current pane's view; null without a main frame, view or document.
    LxDocument* document = nullptr;
    // The view's first page shown in the page browser.
    int firstPage = 0;
    // The browser's title labels, one per page button in button order.
    std::array<CWnd*, 5> titleLabels{};
    // The application's drawing lock, held while a page draws into a thumbnail.
    CriticalSection* drawingLock = nullptr;
    // The page-browser option of a page's visor or spotlight: set, the overlay keeps its own
    // colour in thumbnails instead of the half-transparent grey. Null reads as not set.
    std::function<bool(const Graphic& overlay)> overlayOption;
};

// The select tool's two selection lists (their sizes) and the view's mixed-style flag.
struct SelectionState {
    size_t selected = 0;
    size_t toolSelected = 0;
    BOOL mixedStyle = 0;
};

class BoardState {
public:
    static void SetPageBrowser(std::function<PageBrowserState()> provider);
    static PageBrowserState PageBrowser();
    static void SetSelection(std::function<SelectionState()> provider);
    static SelectionState Selection();
    // The current pane's page in whole pixels; nothing without a main frame, view or page.
    static void SetCurrentPage(std::function<std::optional<SIZE>()> provider);
    static std::optional<SIZE> CurrentPageSize();
    // Not owned; null for none.
    static void SetTemplates(GraphicTemplateTable* table);
    static GraphicTemplateTable* Templates();
};
