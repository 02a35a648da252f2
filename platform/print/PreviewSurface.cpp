/*
 * Runs a print job into a QPrintPreviewWidget. The constructor keeps the job's two steps and ties
 * them to paintRequested, so Refresh, which makes the widget emit that signal, draws the whole job
 * again. The current sheet and the view mode are read from the widget; only the zoom at which the
 * sheets fit is remembered here.
 */
#include "platform/print/PreviewSurface.h"

#include "platform/print/SheetJob.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <algorithm>

namespace print {

PreviewSurface::PreviewSurface(
    QWidget* parent, Printer& printer, PrintInfo info, BeginJob begin, PrintSheet sheet)
    : widget_(new QPrintPreviewWidget(&printer.Device(), parent))
    , info_(info)
    , begin_(std::move(begin))
    , sheet_(std::move(sheet))
{
    info_.preview = true;
    widget_->setViewMode(QPrintPreviewWidget::SinglePageView);
    widget_->fitInView();
    QObject::connect(widget_, &QPrintPreviewWidget::paintRequested, widget_, [this](QPrinter* target) {
        // Each request works on a copy: begin_ may narrow the sheets and the loop advances
        // curPage, while info_ must stay as given for the next request.
        PrintInfo job = info_;
        PrintSheetsOnto(*target, job, begin_, sheet_);
    });
    widget_->show();
}

PreviewSurface::~PreviewSurface() = default;

void PreviewSurface::Place(int x, int y, int width, int height)
{
    widget_->setGeometry(x, y, width, height);
}

void PreviewSurface::Refresh()
{
    widget_->updatePreview();
}

int PreviewSurface::SheetCount() const
{
    return widget_->pageCount();
}

int PreviewSurface::CurrentSheet() const
{
    return widget_->currentPage();
}

void PreviewSurface::NextSheet()
{
    // With five sheets shown in pairs, a step from 4 aims at 6 and is held at 5.
    widget_->setCurrentPage(
        std::min(widget_->pageCount(), widget_->currentPage() + (ShowsTwoSheets() ? 2 : 1)));
}

void PreviewSurface::PreviousSheet()
{
    widget_->setCurrentPage(std::max(1, widget_->currentPage() - (ShowsTwoSheets() ? 2 : 1)));
}

void PreviewSurface::ShowTwoSheets(bool two)
{
    widget_->setViewMode(two ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
    widget_->fitInView();
    fitZoom_ = widget_->zoomFactor();
}

bool PreviewSurface::ShowsTwoSheets() const
{
    return widget_->viewMode() == QPrintPreviewWidget::FacingPagesView;
}

void PreviewSurface::ZoomIn()
{
    if (fitZoom_ <= 0)
        fitZoom_ = widget_->zoomFactor();
    widget_->zoomIn();
}

void PreviewSurface::ZoomOut()
{
    widget_->zoomOut();
    if (fitZoom_ > 0 && widget_->zoomFactor() <= fitZoom_)
        widget_->fitInView();
}

bool PreviewSurface::ZoomedIn() const
{
    // The margin absorbs rounding: with a fit of 0.5 the zoom must pass 0.5005.
    return fitZoom_ > 0 && widget_->zoomFactor() > fitZoom_ * 1.001;
}

} // namespace print
