#pragma once
// A plain list box whose horizontal scroll extent stays as wide as its widest item. Owners
// call UpdateExtent after adding a string.

#include "platform/ui/CListBox.h"

class CHListBox : public CListBox {
public:
    int m_nMaxExtent = 0;

    void UpdateExtent(const QString& text);
    // Deletes the item and measures the remaining ones again; an error result comes back as is.
    int DeleteString(UINT index);

private:
    int ExtentOf(const QString& text) const;
};
