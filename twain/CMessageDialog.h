#pragma once
// The wait box the source shows while the camera starts: caption and text from the source's
// string file, shown without taking the focus from the application. It needs the application's
// user interface (a QApplication); a console application gets none.

#include <memory>

class QWidget;

class CMessageDialog {
public:
    CMessageDialog();
    ~CMessageDialog();
    CMessageDialog(const CMessageDialog&) = delete;
    CMessageDialog& operator=(const CMessageDialog&) = delete;

    // A null caption key keeps the caption.
    void Show(const char16_t* textSection, const char16_t* textKey, const char16_t* captionSection,
        const char16_t* captionKey);
    void Close();
    bool IsShown() const;

private:
    std::unique_ptr<QWidget> m_window;
};

extern CMessageDialog msgDlg;
