#pragma once
// An owner-drawn list whose items are pictures of an image list, each item a record with its
// picture index and the owner's data value. The list's string messages are refused, so items
// come only through AddItem; its data messages keep answering the owner's value.

#include "platform/ui/CListBox.h"

#include <QByteArray>
#include <QImage>
#include <vector>

struct ImageListItem {
    int image = -1; // -1: none
    ULONG_PTR data = 0;
};

class CImageListBox : public CListBox {
public:
    ~CImageListBox() override;

    const std::vector<QImage>* m_pImageList = nullptr; // not owned
    int m_nImageWidth = 0;
    int m_nImageHeight = 0; // items are at least this + 10 high

    // -1 for a picture index past the list's count; else the new item's index.
    int AddItem(int image, ULONG_PTR data);
    // The item's text with a terminating NUL (empty: items have no text).
    virtual QByteArray GetItemTextBlock(int index);
    // Deletes the item, then waits 100 ms.
    virtual void RemoveItem(int index);
    virtual UINT ItemFromPoint(POINT point, BOOL& outside);
    // Brings the parent to the front and activates it.
    virtual void ActivateParent();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate() override;
    // The picture of a real item drawn whole or reselected, centred in the item.
    void DrawPicture(const DRAWITEMSTRUCT& item, bool framed);
    int MinimumHeight() const { return m_nImageHeight + 10; }

private:
    ImageListItem* RecordOf(int index);
    LRESULT SetOwnerData(int index, ULONG_PTR data);
};

// The same list without frames, for side bars.
class CImageListBox_Sidebar : public CImageListBox {
protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
