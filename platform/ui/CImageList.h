#pragma once
// An image list: pictures of one size that list controls draw by index. It starts with room
// for `initial` pictures and grows by `grow` when full, as the system's lists do; a picture of
// another size is scaled to the list's size when added.

#include <QImage>
#include <vector>

inline constexpr unsigned ILC_COLOR32 = 0x0020;
inline constexpr unsigned ILC_MASK = 0x0001;

class CImageList {
public:
    bool Create(int cx, int cy, unsigned flags, int initial, int grow);
    void DeleteImageList();
    bool IsCreated() const { return cx_ > 0; }

    // The new picture's index, -1 when the list is not created or the picture is null.
    int Add(const QImage& image);
    // A strip of pictures side by side, each the list's width, cut into the list; pixels of the
    // key colour (0xRRGGBB) become transparent. The number of pictures added.
    int AddStrip(const QImage& strip, unsigned keyRgb);
    bool Replace(int index, const QImage& image);
    int GetImageCount() const { return int(images_.size()); }
    const QImage* GetImage(int index) const;
    QSize GetImageSize() const { return {cx_, cy_}; }
    int Capacity() const { return capacity_; }

private:
    QImage Fitted(const QImage& image) const;

    int cx_ = 0;
    int cy_ = 0;
    int grow_ = 1;
    int capacity_ = 0;
    std::vector<QImage> images_;
};
