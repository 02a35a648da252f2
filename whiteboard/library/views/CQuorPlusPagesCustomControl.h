#pragma once
// The pages of a library document as 64 by 64 thumbnails, two a row, read from the pictures
// beside the document (LibraryPages::ThumbnailFolder). A double click, the library window's Add
// or a thumbnail dragged onto the board puts the selected page after the board's current page
// through the host. The bar and the wheel only record the offset and arm a 100 ms one-shot
// timer, which moves the header row and the list once.

#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/library/views/CMyListCtrl.h"
#include "whiteboard/library/views/LibraryHeaderButtons.h"

#include <QSize>

class LibraryViewHost;

class CQuorPlusPagesCustomControl : public CDialog {
public:
    static constexpr UINT IDC_LIST = 8001, IDC_BACK = LibraryHeaderButtons::IDC_BACK, IDC_SCROLL = 8005,
                          IDC_TITLE = 8006;
    static constexpr UINT_PTR kLayoutTimer = 1;
    static constexpr UINT kLayoutMs = 100;

    // The library window's size; the class manager's page gives a larger one.
    static constexpr QSize kLibraryWindow{232, 163};

    CQuorPlusPagesCustomControl(LibraryViewHost& host, QString installFolder, QSize size = kLibraryWindow);
    ~CQuorPlusPagesCustomControl() override;

    // Created hidden at (x, y) of parent, of its size.
    bool CreateView(CWnd* parent, int x, int y);
    void OpenDocument(const QString& path);
    // The selected page into the board's document; nothing without a selection.
    void InsertSelectedPage();
    void LoadTexts();

    const QString& DocumentPath() const { return m_strPath; }
    const QString& DocumentName() const { return m_strName; }
    int ListHeight() const { return m_nListHeight; }
    int PendingOffset() const { return m_nPendingOffset; }
    CMyListCtrl& List() { return m_list; }
    CImageList& Images() { return m_images; }
    CScrollBar& ScrollBar() { return m_scrollBar; }
    CStatic& TitleStatic() { return m_title; }
    int ScrollPosition();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnPaint(QPainter& dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { }
    void OnCancel() override { }

private:
    void OnBack();
    void OnVScroll(UINT code, int trackPosition);
    void OnMouseWheel(short delta);
    void Scroll(UINT code, int trackPosition);
    void Layout();
    void OnBeginDrag(int item);

    int ListWidth() const;
    int Page() const;

    LibraryViewHost& m_host;
    QString m_strInstallFolder;
    QSize m_size;
    LibraryHeaderButtons m_header;
    CStatic m_title;
    CMyListCtrl m_list;
    CScrollBar m_scrollBar;
    CImageList m_images;
    QString m_strPath;
    QString m_strName;
    int m_nPendingOffset = 0;
    int m_nListHeight = 0;
    int m_nListTop = 17;
    int m_nSelectedPage = -1;
};
