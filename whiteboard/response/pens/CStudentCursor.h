#pragma once
// A student's cursor: a small window in the student's colour that the mouse passes through,
// shaped like its picture (select arrow, pen, large or small eraser) and placed by the cursor
// timer so that its picture's point sits on the pen's position.

#include "platform/ui/CDialog.h"
#include "whiteboard/shell/app/StudentCursors.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>

class CStudentCursor : public CDialog, public StudentCursorWindow {
public:
    static constexpr UINT IDD = 2037;
    enum Kind : int8_t { kSelect = 0, kPen = 1, kLargeEraser = 2, kSmallEraser = 3 };
    // The bitmaps that cut the window, by kind.
    static constexpr std::array<UINT, 4> kShapeBitmaps{8068, 8067, 8065, 8066};

    // colour: 1 to 6; any other loads no pictures and paints nothing.
    CStudentCursor(int colour, std::filesystem::path installFolder);
    ~CStudentCursor() override;

    // The shape bitmaps of the program, from the install image: registered once.
    static void RegisterShapeBitmaps(const std::filesystem::path& installFolder);
    // The window's shape: the bitmap's fully opaque pixels; an empty region for none.
    static QRegion ShapeOf(UINT bitmap);

    BOOL OnInitDialog() override;
    // 0 to 3 shape the window by the kind's bitmap; any other kind gives it its rectangle back.
    void SetCursorKind(int kind);
    int Kind() const { return m_kind; }
    int Colour() const { return m_colour; }

    int Shape() const override { return m_kind; }
    std::atomic<int>& Placed() override { return m_placed; }
    // From the cursor timer's thread: the move runs on the UI thread.
    void MoveTo(POINT topLeft) override;

protected:
    void OnPaint(QPainter& dc) override;

private:
    int8_t m_colour;
    int8_t m_kind = kSelect;
    std::atomic<int> m_placed{0};
    // By kind.
    std::array<QImage, 4> m_pictures;
    std::filesystem::path m_installFolder;
    // Posted moves find the window gone once it is.
    std::shared_ptr<CStudentCursor*> m_self;
};
