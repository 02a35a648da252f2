#pragma once
// One library picture in the preview area under its file name: at its own size in the middle
// when it is smaller than the area, otherwise fitted keeping its proportions. Drawn again when
// the picture or the area's size changes. Back lets the picture go and tells the parent.

#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/library/views/LibraryHeaderButtons.h"

#include <QImage>

class CImagePreviewCtrl : public CDialog {
public:
    static constexpr UINT IDC_BACK = LibraryHeaderButtons::IDC_BACK, IDC_TITLE = 8012, IDC_PICTURE = 8033;

    // Where the preview's parts lie: the whiteboard's library window has a small one under its
    // tree with the item view's header buttons, the class manager a large one with Back alone.
    struct Layout {
        QSize size;
        RECT title;
        int backX;
        RECT picture;
        bool viewButtons;
    };
    static const Layout kLibraryWindow;
    static const Layout kLibraryManager;

    explicit CImagePreviewCtrl(QString installFolder, const Layout& layout = kLibraryWindow);
    ~CImagePreviewCtrl() override;

    // Created hidden at (x, y) of parent, of the layout's size.
    bool CreateView(CWnd* parent, int x, int y);
    void ShowPicture(const QString& path);
    void OnBack();

    const QString& PicturePath() const { return m_strPath; }
    const QString& FileName() const { return m_strName; }
    // Null when none is held or it could not be read.
    const QImage& Picture() const { return m_picture; }
    CWnd& PictureArea();
    CStatic& TitleStatic() { return m_title; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }

private:
    class Area;

    QString m_strInstallFolder;
    Layout m_layout;
    LibraryHeaderButtons m_header;
    CStatic m_title;
    std::unique_ptr<Area> m_pArea;
    QString m_strPath;
    QString m_strName;
    QImage m_picture;
};
