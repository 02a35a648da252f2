/*
 * Builds one wait box lazily and reuses it: the first Show creates the widget, later ones change
 * its texts, and Close only hides it.
 */
#include "twain/CMessageDialog.h"

#include "twain/SourceStrings.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

CMessageDialog msgDlg;

CMessageDialog::CMessageDialog() = default;

CMessageDialog::~CMessageDialog() = default;

void CMessageDialog::Show(const char16_t* textSection, const char16_t* textKey,
    const char16_t* captionSection, const char16_t* captionKey)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Not done in the constructor, because msgDlg is a global and a QWidget needs a QApplication
    // to exist first.
    if (!m_window) {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Dialog);
        m_window->setWindowTitle(QStringLiteral("Initializing"));
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(m_window.get());
        auto* label = new QLabel(QStringLiteral("Please wait..."));
        label->setObjectName(QStringLiteral("1011"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    if (captionKey)
        m_window->setWindowTitle(
            QString::fromUtf16(zynGetString(captionSection, captionKey, u"Initializing")));
    // The lookup must match the object name set above; otherwise findChild returns null.
    m_window->findChild<QLabel*>(QStringLiteral("1011"))
        ->setText(QString::fromUtf16(zynGetString(textSection, textKey, u"Please wait...")));
    m_window->show();
    // Paints at once, since InitInstance2 goes on connecting the camera without returning to the
    // event loop.
    m_window->repaint();
}

void CMessageDialog::Close()
{
    if (m_window)
        m_window->hide();
}

bool CMessageDialog::IsShown() const
{
    return m_window && m_window->isVisible();
}
