#pragma once
// A device context that keeps every drawing call with the pen, brush, font and text colour it
// was made with. Its fonts measure by their pixel size alone: a cell as high as the size,
// characters half as wide on average and at most as wide as it; a measured text is 6 pixels a
// character by 12. The device's own font is "System", 16 pixels, bold.

#include "whiteboard/response/chart/GdiPainter.h"

#include <string>
#include <vector>

struct GdiCall {
    std::string op; // "LineTo" (with its start), "Rectangle", "Ellipse", "Polygon", "Pie", "TextOut"
    std::vector<int> args; // the call's coordinates in order; a line's start first
    QString text;
    GdiPen pen;
    GdiBrush brush;
    QString fontFace;
    int fontHeight = 0;
    int fontWeight = 0;
    COLORREF textColor = 0;
};

class RecordingGdiPainter : public GdiPainter {
public:
    RecordingGdiPainter();

    GdiTextMetrics GetTextMetrics() override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Polygon(const std::vector<GdiPoint>& points) override;
    void Pie(int left, int top, int right, int bottom, GdiPoint start, GdiPoint end) override;
    void TextOut(int x, int y, const QString& text) override;
    GdiTextSize MeasureString(const QString& text, const QString& face, double points) override;

    const std::vector<GdiCall>& Calls() const { return calls_; }
    // The calls of one kind, in order.
    std::vector<GdiCall> CallsOf(const std::string& op) const;
    // The texts drawn, in order.
    std::vector<QString> Texts() const;
    void Clear() { calls_.clear(); }

protected:
    void DrawLine(GdiPoint from, GdiPoint to) override;

private:
    void Record(const std::string& op, std::vector<int> args, const QString& text = {});

    std::vector<GdiCall> calls_;
};

// One line per call: "Rectangle(160,95,198,250) pen 1 #ff0000 brush #ff0000",
// "LineTo(x1,y1,x2,y2) pen 1 #000000", "TextOut(x,y,\"10\") font Arial 12 700 #000000".
std::string Describe(const GdiCall& call);
