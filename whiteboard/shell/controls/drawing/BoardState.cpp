/*
 * Keeps the providers and the template table through which drawing buttons learn about the board.
 * Getters call the installed provider each time and cache nothing, so a button sees the state of
 * that moment, and a provider must stay callable while installed.
 */
#include "whiteboard/shell/controls/drawing/BoardState.h"

namespace {

// A function-local static is built on first use, so a provider can be installed whatever the order
// of static initialisation.
std::function<PageBrowserState()>& pageBrowser()
{
    static std::function<PageBrowserState()> provider;
    return provider;
}

std::function<SelectionState()>& selection()
{
    static std::function<SelectionState()> provider;
    return provider;
}

std::function<std::optional<SIZE>()>& currentPage()
{
    static std::function<std::optional<SIZE>()> provider;
    return provider;
}

GraphicTemplateTable* templates = nullptr;

} // namespace

void BoardState::SetPageBrowser(std::function<PageBrowserState()> provider)
{
    pageBrowser() = std::move(provider);
}

PageBrowserState BoardState::PageBrowser()
{
    // An empty std::function tests false; calling it would throw, so the default state is returned
    // instead.
    return pageBrowser() ? pageBrowser()() : PageBrowserState{};
}

void BoardState::SetSelection(std::function<SelectionState()> provider)
{
    selection() = std::move(provider);
}

SelectionState BoardState::Selection()
{
    return selection() ? selection()() : SelectionState{};
}

void BoardState::SetCurrentPage(std::function<std::optional<SIZE>()> provider)
{
    currentPage() = std::move(provider);
}

std::optional<SIZE> BoardState::CurrentPageSize()
{
    return currentPage() ? currentPage()() : std::nullopt;
}

void BoardState::SetTemplates(GraphicTemplateTable* table)
{
    templates = table;
}

GraphicTemplateTable* BoardState::Templates()
{
    return templates;
}
