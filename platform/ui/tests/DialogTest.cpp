/*
 * Builds dialogs from a table of controls, feeds them key presses, clicks and directly sent
 * messages, and checks text, visibility, notices and result codes. Many of the tests start from
 * panelTemplate(); some use it as it is, others change its last entry before making the dialog. A
 * panel either binds its own control object to an id in DoDataExchange or fetches the created one
 * with GetDlgItem. Input through Qt comes only after the window is exposed. The message box test
 * swaps in a process-wide presenter and takes it out at the end, and the last test looks a child
 * dialog up through its parent's endpoint.
 */
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT IDC_PLAY = 1200;
constexpr UINT IDC_LABEL = 1201;
constexpr UINT IDC_ZOOM = 1202;

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.className = "CTestPanel";
    t.rect = RECT{50, 50, 250, 150};
    t.style = WS_POPUP | WS_VISIBLE;
    // Control rectangles count from the panel's corner, not the screen's. The edit field has to
    // stay the last entry, because two tests restyle it through controls.back().
    t.controls = {{IDOK, ControlKind::Button, RECT{10, 60, 60, 90}, "OK", "", ""},
        {IDC_PLAY, ControlKind::OwnerDrawButton, RECT{70, 60, 120, 90}, "", "", "Play"},
        {IDC_LABEL, ControlKind::Static, RECT{10, 10, 190, 30}, "Label", "", ""},
        {IDC_ZOOM, ControlKind::Edit, RECT{130, 60, 182, 77}, "100%", "", "ZoomLevel"}};
    return t;
}

class PlayButton : public CButton { };

class TestPanel : public CDialog {
public:
    TestPanel()
        : CDialog(panelTemplate())
    {
    }
    PlayButton play;
    int initCalls = 0;

protected:
    // Binding makes the member itself the control for this id, so GetDlgItem(IDC_PLAY) has to give
    // the address of play and not of some other object.
    void DoDataExchange() override { DDX_Control(IDC_PLAY, play); }
    BOOL OnInitDialog() override
    {
        // Counted here so that the tests can demand exactly one initialisation per run, from
        // Create() as well as from DoModal(). The base class still does its own part and decides
        // the return value.
        ++initCalls;
        return CDialog::OnInitDialog();
    }
};

TEST(Dialog, ControlsComeFromTheTableAndBoundObjectsStandForTheirIds)
{
    TestPanel panel;
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(panel.initCalls, 1);
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ(panel.GetDlgItem(IDC_PLAY), &panel.play);
    // Comparing with the whole constant demands each of its bits; a plain nonzero test would pass
    // if only one of several were set.
    EXPECT_EQ(panel.play.GetStyle() & BS_OWNERDRAW, BS_OWNERDRAW);
    ASSERT_NE(panel.GetDlgItem(IDC_LABEL), nullptr);
    EXPECT_EQ(panel.GetDlgItem(IDC_LABEL)->GetWindowText(), "Label");
    // The panel sits at 50,50 and the button at 10,60 to 60,90 inside it, so on the screen it
    // spans 60,110 to 110,140.
    EXPECT_EQ(panel.GetDlgItem(IDOK)->GetWindowRect(), (RECT{60, 110, 110, 140}));
    // An id that is not in the table gives null, so callers have to check before using the result.
    EXPECT_EQ(panel.GetDlgItem(9999), nullptr);
}

TEST(Dialog, EscCancelsEnterFiresTheDefaultButtonAndClicksReachTheirHandlers)
{
    struct Case {
        Qt::Key key;
        int result;
    };
    // Each key closes the panel it is sent to, so each case needs a new one.
    for (const Case c : {Case{Qt::Key_Escape, int(IDCANCEL)}, Case{Qt::Key_Return, int(IDOK)}}) {
        TestPanel panel;
        ASSERT_TRUE(panel.Create());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
        // The key goes to the Play button and not to OK or the panel. Return must still end with
        // IDOK, which shows that the panel picks the default button whichever child receives the
        // key.
        QTest::keyClick(panel.play.GetWidget(), c.key);
        EXPECT_FALSE(panel.IsWindowVisible()) << c.key;
        EXPECT_EQ(panel.GetResult(), c.result);
    }

    TestPanel panel;
    ASSERT_TRUE(panel.Create());
    int plays = 0;
    panel.AddCommandHandler(IDC_PLAY, [&] { ++plays; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    // The point is relative to the button, which is 50 by 30, so 5,5 is well inside it.
    QTest::mouseClick(panel.play.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(plays, 1);
    // A click on a button other than OK only runs its handler; the panel stays open unless the
    // handler ends it.
    EXPECT_TRUE(panel.IsWindowVisible());
}

TEST(Dialog, AModalRunReturnsWhatEndsIt)
{
    struct Case {
        const char* what;
        std::function<void(TestPanel&)> end;
        int result;
    };
    // Three ways to end a modal run. The first packs the control id into the low word and the
    // click code into the high word, as a real button would report it. The 7 is no button's answer
    // here, which shows that EndDialog's value comes back unchanged.
    const Case cases[] = {
        {"a button",
            [](TestPanel& p) { p.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDOK), WORD(BN_CLICKED)), 0); },
            int(IDOK)},
        {"the close box", [](TestPanel& p) { p.SendMessage(WM_CLOSE); }, int(IDCANCEL)},
        {"EndDialog", [](TestPanel& p) { p.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        TestPanel panel;
        bool shownWhileRunning = false;
        // DoModal() does not return until something ends it, so the ending has to be queued
        // beforehand. A timer of zero fires once the modal loop handles events. The captured
        // references stay valid because the panel and the case outlive that loop.
        QTimer::singleShot(0, [&] {
            // Has to be read before c.end(), since ending the run hides the panel and the state
            // could no longer be seen.
            shownWhileRunning = panel.IsWindowVisible() && panel.GetWidget()->isModal();
            c.end(panel);
        });
        EXPECT_EQ(panel.DoModal(), c.result) << c.what;
        EXPECT_TRUE(shownWhileRunning) << c.what;
        EXPECT_FALSE(panel.IsWindowVisible()) << c.what;
        EXPECT_EQ(panel.initCalls, 1) << c.what;
    }
}

// An edit field that reports Enter instead of letting the dialog see it.
class EnterEdit : public CEdit {
public:
    int enters = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Returning TRUE marks the key as handled, so it never becomes a press of the default
        // button. Other messages go on to the base class, or ordinary typing would stop working.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            ++enters;
            return TRUE;
        }
        return CEdit::PreTranslateMessage(msg);
    }
};

class ZoomPanel : public CDialog {
public:
    ZoomPanel()
        : CDialog(panelTemplate())
    {
    }
    EnterEdit zoom;

protected:
    // Puts an EnterEdit in place of the plain edit control for this id; without the binding the
    // override would not be reached and Return would close the panel.
    void DoDataExchange() override { DDX_Control(IDC_ZOOM, zoom); }
};

TEST(Dialog, EditFieldTextTypingAndItsOwnEnterKey)
{
    TestPanel plain;
    ASSERT_TRUE(plain.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.GetWidget()));
    CWnd* field = plain.GetDlgItem(IDC_ZOOM);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetWindowText(), "100%");
    // Emptied first, so that the typed digits are the whole text and do not mix with the "100%"
    // from the template.
    field->SetWindowText("");
    // The field's own widget is not what takes the typing; the inner Qt input is its focus proxy,
    // so keys have to be sent there.
    QTest::keyClicks(field->GetWidget()->focusProxy(), "250");
    EXPECT_EQ(field->GetWindowText(), "250");
    QTest::keyClick(field->GetWidget()->focusProxy(), Qt::Key_Return);
    // In an ordinary field Return passes on to the panel and fires the default button. This is the
    // counterpart to the ZoomPanel below, which stays open.
    EXPECT_FALSE(plain.IsWindowVisible());

    ZoomPanel panel;
    ASSERT_TRUE(panel.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    QTest::keyClick(panel.zoom.GetWidget()->focusProxy(), Qt::Key_Return);
    EXPECT_EQ(panel.zoom.enters, 1);
    EXPECT_TRUE(panel.IsWindowVisible());
}

TEST(Dialog, ADigitsOnlyFieldTakesTypedDigitsAndTellsItsPanelOfTheFocus)
{
    DialogTemplate t = panelTemplate();
    // The style has to be in the template before the dialog is made from it, since the control is
    // created from that entry.
    t.controls.back().style = ES_CENTER | ES_NUMBER;
    CDialog panel(t);
    ASSERT_TRUE(panel.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    int focused = 0;
    panel.AddCommandHandler(IDC_ZOOM, EN_SETFOCUS, [&] { ++focused; });
    CWnd* field = panel.GetDlgItem(IDC_ZOOM);
    QWidget* input = field->GetWidget()->focusProxy();
    auto* line = qobject_cast<QLineEdit*>(input);
    // The later checks call QLineEdit methods, so a wrong input type has to stop the test here and
    // not crash it.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // The offscreen platform gives a popup no focus: the notice is what the field sends.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    // sendEvent delivers at once and not through the event queue, so the count can be read on the
    // next line.
    QApplication::sendEvent(input, &focusIn);
    EXPECT_EQ(focused, 1);
    field->SetWindowText("");
    // Of the seven keys only 1, 5 and 0 get through; the letter, the percent sign, the space and
    // the minus are dropped, leaving "150".
    QTest::keyClicks(input, "1a5%0 -");
    EXPECT_EQ(field->GetWindowText(), "150");
    field->SetWindowText("75%");
    EXPECT_EQ(field->GetWindowText(), "75%") << "the program's own text is not filtered";
}

// A field of several lines fills its window and keeps the lines typed.
TEST(Dialog, AMultiLineFieldFillsItsWindowAndKeepsItsLines)
{
    DialogTemplate t = panelTemplate();
    // This style changes the kind of inner input: a QPlainTextEdit here, where the digits-only
    // field has a QLineEdit.
    t.controls.back().style = ES_MULTILINE;
    // The larger rectangle gives the field room for several lines, so that filling the full height
    // means something.
    t.controls.back().rect = RECT{0, 0, 120, 60};
    CDialog panel(t);
    ASSERT_TRUE(panel.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    CWnd* field = panel.GetDlgItem(IDC_ZOOM);
    QWidget* input = field->GetWidget()->focusProxy();
    ASSERT_NE(qobject_cast<QPlainTextEdit*>(input), nullptr);
    EXPECT_EQ(input->height(), field->GetWidget()->height());
    field->SetWindowText("first\nsecond");
    EXPECT_EQ(field->GetWindowText(), "first\nsecond");
    // Typing replaces the selection.
    static_cast<CEdit*>(field)->SetSel(0, 5);
    // The selection covers the five letters of "first". The first key replaces them, the next two
    // follow it, and the line break and "second" are left alone.
    QTest::keyClicks(input, "one");
    EXPECT_EQ(field->GetWindowText(), "one\nsecond");
}

TEST(Dialog, ControlNoticesReachTheHandlerOfTheirCodeAndId)
{
    TestPanel panel;
    ASSERT_TRUE(panel.Create());
    std::vector<std::string> seen;
    // Registered without a notice code, this handler takes whatever code has no handler of its
    // own. It is added first on purpose of the check below: order of registration must not let it
    // win over the exact one.
    panel.AddCommandHandler(IDC_ZOOM, [&] { seen.push_back("any"); });
    panel.AddCommandHandler(IDC_ZOOM, 0x0300, [&] { seen.push_back("change"); });
    // The value written through result becomes the return value of SendMessage, here 5.
    panel.AddNotifyHandler(0x0701, IDC_ZOOM, [&](NMHDR* header, LRESULT* result) {
        seen.push_back("notify " + std::to_string(header->code));
        *result = 5;
    });
    CWnd* zoom = panel.GetDlgItem(IDC_ZOOM);
    // The low word carries the id, the high word the notice code, and the last argument the handle
    // of the sending control.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ZOOM), 0x0300), LPARAM(zoom->GetSafeHwnd()));
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_ZOOM), 0x0100), LPARAM(zoom->GetSafeHwnd()));
    NMHDR header{zoom, IDC_ZOOM, 0x0701};
    EXPECT_EQ(panel.SendMessage(WM_NOTIFY, IDC_ZOOM, LPARAM(&header)), 5);
    NMHDR other{zoom, IDC_ZOOM, 0x0700};
    // Same id but a code nobody registered for: the answer is 0 and nothing is added to seen.
    EXPECT_EQ(panel.SendMessage(WM_NOTIFY, IDC_ZOOM, LPARAM(&other)), 0);
    // Code 0x0300 reaches only its exact handler, 0x0100 falls to the general one, and 0x0701 is
    // 1793 in decimal. One notice never runs both handlers.
    EXPECT_EQ(seen, (std::vector<std::string>{"change", "any", "notify 1793"}));
}

// Typing in a drop-down's edit field tells the panel each change; the program's own text does not.
TEST(Dialog, TypingInAComboBoxsFieldIsAnEditChange)
{
    TestPanel panel;
    ASSERT_TRUE(panel.Create());
    CComboBox box;
    ASSERT_TRUE(box.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{10, 100, 150, 124}, &panel, 1300));
    int changes = 0;
    panel.AddCommandHandler(1300, CBN_EDITCHANGE, [&] { ++changes; });
    box.AddString("Lesson");
    box.SetWindowText("Lesson");
    // Adding an entry and setting the text have both happened by now, and neither may count as
    // typing.
    EXPECT_EQ(changes, 0);
    auto* field = box.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "s2");
    // One notice for each key. The text ends as "Lessons2", so the typed characters go in after
    // the text that the program set.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.GetWindowText(), "Lessons2");

    CComboBox list;
    ASSERT_TRUE(list.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 130, 150, 154}, &panel, 1301));
    EXPECT_EQ(list.GetWidget()->findChild<QLineEdit*>(), nullptr) << "a list has no field to type in";
}

TEST(MessageBoxTest, PresenterAnswersAndRunsOnTheUiThreadForAnyCaller)
{
    QThread* shownOn = nullptr;
    QString shownText;
    // Takes the place of the box on the screen. The low four bits of the type choose the set of
    // buttons, so masking them leaves MB_YESNO even when an icon flag is added, as in the second
    // call.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT type) {
        shownOn = QThread::currentThread();
        shownText = text;
        return (type & 0xF) == MB_YESNO ? IDNO : int(IDOK);
    });
    EXPECT_EQ(AfxMessageBox("Invalid Database!"), int(IDOK));
    EXPECT_EQ(shownText, "Invalid Database!");

    // Zero is neither of the presenter's answers, so it can mean "not answered yet". It is atomic
    // because two threads use it.
    std::atomic<int> answer{0};
    std::thread other([&] { answer = AfxMessageBox("Save?", MB_YESNO | MB_ICONQUESTION); });
    // The other thread waits inside AfxMessageBox until this one has run the presenter, so events
    // must be handled here. Joining straight away would leave the two waiting for each other.
    while (answer == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shownOn, qApp->thread());
    // The presenter refers to local variables of this test, so it must not stay installed after
    // they are gone.
    SetMessageBoxPresenter(nullptr);
}

// The class manager's reports and editor are dialogs inside its main window; the whiteboard
// finds them by title under that window and tells them things by copy data.
class ChildReport : public CDialog {
public:
    explicit ChildReport(DialogTemplate t)
        : CDialog(std::move(t))
    {
    }
    std::vector<std::pair<ULONG_PTR, DWORD>> received;

protected:
    BOOL OnCopyData(CWnd*, const COPYDATASTRUCT* data) override
    {
        // Only the two numbers are copied out; the struct and its data are lent to the receiver
        // for the length of the call.
        received.emplace_back(data->dwData, data->cbData);
        return TRUE;
    }
};

TEST(Dialog, AChildDialogIsFoundByItsTitleUnderItsTopLevelWindow)
{
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, "CClassmanagerDlg", "Management System", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0));
    DialogTemplate t;
    t.className = "CClassManagement2";
    t.title = "ClassManagement";
    t.rect = RECT{0, 0, 200, 100};
    // Being a child is what hides the dialog from the search among top-level windows, so it can
    // only be found by going through its parent.
    t.style = WS_CHILD;
    ChildReport child(t);
    ASSERT_TRUE(child.Create(&top));
    const auto parent = FindWindowEndpoint(std::nullopt, u"Management System");
    ASSERT_TRUE(parent);
    EXPECT_FALSE(FindWindowEndpoint(std::nullopt, u"ClassManagement")) << "not a top-level window";
    const auto found = FindChildWindowEndpoint(*parent, u"ClassManagement");
    ASSERT_TRUE(found);
    EXPECT_TRUE(SendCopyDataFlag(*found, 777, true, 0, 5000));
    EXPECT_TRUE(SendCopyDataFlag(*found, 777, false, 0, 5000));
    // The flag shows up in the byte count: 1 for true and 0 for false, both under the message
    // number 777.
    EXPECT_EQ(child.received, (std::vector<std::pair<ULONG_PTR, DWORD>>{{777, 1}, {777, 0}}));

    child.SetWindowText("StudentReportDlg");
    // The lookup goes by the present title, so after a rename the old name must fail and the new
    // one succeed.
    EXPECT_FALSE(FindChildWindowEndpoint(*parent, u"ClassManagement"));
    EXPECT_TRUE(FindChildWindowEndpoint(*parent, u"StudentReportDlg"));
    // The child goes first while the parent still exists, so the failed lookup that follows is due
    // to the missing child and not to a dead parent endpoint.
    child.DestroyWindow();
    EXPECT_FALSE(FindChildWindowEndpoint(*parent, u"StudentReportDlg"));
    top.DestroyWindow();
}

} // namespace
