#pragma once
// The device context of a chart over a Qt painter: a window's during its paint event, or a
// picture's. Drawing is aliased, as the GDI draws; the painter's own state comes back when this
// goes.

#include "whiteboard/response/chart/GdiPainter.h"

class QPainter;

class QtGdiPainter : public GdiPainter {
public:
    // The device's own font is the painter's font.
    explicit QtGdiPainter(QPainter& painter);
    ~QtGdiPainter() override;

    GdiTextMetrics GetTextMetrics() override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Polygon(const std::vector<GdiPoint>& points) override;
    void Pie(int left, int top, int right, int bottom, GdiPoint start, GdiPoint end) override;
    void TextOut(int x, int y, const QString& text) override;
    GdiTextSize MeasureString(const QString& text, const QString& face, double points) override;

protected:
    void DrawLine(GdiPoint from, GdiPoint to) override;

private:
    void UseSelectedPenAndBrush();

    QPainter& painter_;
};
