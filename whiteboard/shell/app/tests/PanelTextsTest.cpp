// Every text of the started whiteboard's panels and dialogs, in English with the fonts of the
// install image, lies whole in its control: measured with the font it is drawn with against
// the box it is drawn in, and that box inside the control.
#include "platform/ui/CButton.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramFonts.h"
#include "whiteboard/library/ocr/OcrDialogs.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/controls/text/CButtonTrans.h"
#include "whiteboard/shell/dialogs/CAboutDlg.h"
#include "whiteboard/shell/dialogs/CMouseDialog.h"
#include "whiteboard/shell/dialogs/CProject_Warning_Dialog.h"
#include "whiteboard/shell/dialogs/CScreen_Capture_Ask_Dlg.h"
#include "whiteboard/shell/dialogs/CSwitchToTransDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CAudio_Dialog.h"
#include "whiteboard/shell/menu/CExportImage.h"
#include "whiteboard/shell/menu/CExportWebPages.h"
#include "whiteboard/shell/menu/CImportFileDialog.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/CURL_Dialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace {

class PanelTexts : public InstalledAppFixture {
protected:
    void SetUp() override
    {
        InstalledAppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        // Each case runs in a process of its own, whose fonts are not looked up yet.
        ASSERT_TRUE(ProgramFonts::UseImageFontSetup(BOARDAPP_IMAGE_DIR));
        ProgramFonts::UseDialogFont();
    }

    // The name a failure gives a window: its title and its class.
    static std::string NameOf(const CWnd& window)
    {
        return "\"" + window.GetWindowText().toStdString() + "\" (" + typeid(window).name() + ")";
    }

    // What does not fit in the window and its children shown with it.
    static void CheckTexts(
        const CWnd& panel, const CWnd& window, std::vector<std::string>& faults, int& measured)
    {
        QWidget* widget = window.GetWidget();
        if (!widget)
            return;
        const RECT client = window.GetClientRect();
        const QRect area(0, 0, client.Width(), client.Height());
        const auto* texts = dynamic_cast<const ShowsTexts*>(&window);
        const std::vector<ShownText> shownTexts = texts ? texts->ShownTexts() : std::vector<ShownText>{};
        for (const ShownText& shown : shownTexts) {
            if (shown.text.isEmpty())
                continue;
            ++measured;
            const QRect needed = QFontMetrics(shown.font)
                                     .boundingRect(QRect(0, 0, shown.box.width(), shown.box.height()),
                                         shown.flags, shown.text);
            const std::string where = NameOf(panel) + ", control " + std::to_string(window.GetDlgCtrlID())
                + ": \"" + shown.text.toStdString() + "\"";
            if (!area.contains(shown.box))
                faults.push_back(where + " is drawn outside its control");
            else if (needed.width() > shown.box.width() || needed.height() > shown.box.height())
                faults.push_back(where + " needs " + std::to_string(needed.width()) + " x "
                    + std::to_string(needed.height()) + " in " + std::to_string(shown.box.width()) + " x "
                    + std::to_string(shown.box.height()));
        }
        // A plain push button shows nothing but its caption.
        const bool pushButton = typeid(window) == typeid(CButton) || typeid(window) == typeid(CButtonTrans);
        if (pushButton && &window != &panel && (window.GetStyle() & 0xF) == 0 && shownTexts.empty())
            faults.push_back(NameOf(panel) + ", control " + std::to_string(window.GetDlgCtrlID())
                + ": a button without its caption");
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const CWnd* control = CWnd::FromWidget(child);
            if (control && child->isVisibleTo(widget))
                CheckTexts(panel, *control, faults, measured);
        }
    }

    // Every window of the program's own, shown or made hidden for later.
    static std::vector<std::string> CheckAllWindows(int& measured)
    {
        std::vector<std::string> faults;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (const CWnd* window = CWnd::FromWidget(top))
                CheckTexts(*window, *window, faults, measured);
        return faults;
    }
};

TEST_F(PanelTexts, EveryTextOfEveryPanelAndDialogFitsItsControl)
{
    const QFontInfo tahoma(QFont(QStringLiteral("Tahoma")));
    const QFontInfo arial(QFont(QStringLiteral("Arial")));
    const QFontInfo times(QFont(QStringLiteral("Times New Roman")));
    ASSERT_EQ(tahoma.family(), QStringLiteral("Tahoma")) << "the image's font set-up is in use";
    ASSERT_EQ(arial.family(), QStringLiteral("Liberation Sans"));
    ASSERT_EQ(times.family(), QStringLiteral("Liberation Serif"));

    CQuorNoteApp app;
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    // The panels made on demand: the page sharing pair and the dialogs of the menus.
    CMenuDialog* menu = app.GetMenuDialog();
    ASSERT_NE(menu, nullptr);
    menu->SendMessage(WM_COMMAND, MenuId::SharePage, 0);
    menu->SendMessage(WM_COMMAND, MenuId::SharedPage, 0);
    std::vector<std::unique_ptr<CDialog>> dialogs;
    dialogs.push_back(std::make_unique<CSwitchToTransDialog>());
    dialogs.push_back(std::make_unique<CScreen_Capture_Ask_Dlg>());
    dialogs.push_back(std::make_unique<CMouseDialog>());
    dialogs.push_back(std::make_unique<CProject_Warning_Dialog>());
    dialogs.push_back(std::make_unique<CAboutDlg>(BOARDAPP_IMAGE_DIR));
    dialogs.push_back(std::make_unique<CExportImage>(QStringLiteral("A lesson with a long name.kbx")));
    dialogs.push_back(std::make_unique<CExportWebPages>(3));
    dialogs.push_back(std::make_unique<CAudio_Dialog>(SoundDialogValues{}));
    dialogs.push_back(std::make_unique<CURL_Dialog>(LinkChoice{}));
    dialogs.push_back(std::make_unique<CImportFileDialog>(app));
    dialogs.push_back(std::make_unique<COcrTipsDlg>(nullptr));
    dialogs.push_back(std::make_unique<COcrExtractingProgressDlg>());
    for (auto& dialog : dialogs)
        ASSERT_TRUE(dialog->Create(app.GetMainFrame())) << typeid(*dialog).name();

    int measured = 0;
    for (const std::string& fault : CheckAllWindows(measured))
        ADD_FAILURE() << fault;
    // The walk reached the panels' labels, check boxes and buttons, not just a few windows.
    EXPECT_GT(measured, 100);

    // A message box is as wide as its whole caption needs beside the title bar's buttons.
    for (const QString& caption :
        {QStringLiteral("boardapp"), QStringLiteral("Switch to virtual transparency mode")}) {
        auto box = MakeMessageBox(nullptr, QStringLiteral("OK?"), caption, MB_OKCANCEL | MB_ICONQUESTION);
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(box->sizeHint().width(), QFontMetrics(bold).horizontalAdvance(caption) + 72)
            << caption.toStdString();
    }
    dialogs.clear();
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
