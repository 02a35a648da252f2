/*
 * Builds a dialog from its template, runs it modeless or modal, and routes commands and
 * notifications to handlers. Create keeps a fixed order: window, bindings, controls, OnInitDialog,
 * then showing. Clicks and the Esc and Enter keys meet in OnCommand, which falls back to OnOK and
 * OnCancel; by default both call EndDialog, which hides the window and stops the loop DoModal left
 * in modalLoop_.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

CDialog::CDialog(DialogTemplate dialogTemplate)
    : template_(std::move(dialogTemplate))
{
}

CDialog::~CDialog() = default;

bool CDialog::Create(CWnd* parent)
{
    // WS_VISIBLE is held back so that the dialog does not appear before its controls and
    // OnInitDialog are done.
    if (!CreateEx(template_.exStyle, template_.className, template_.title, template_.style & ~WS_VISIBLE,
            template_.rect, parent, 0))
        return false;
    // A dialog inside another window is found by its title under that window.
    if (GetStyle() & WS_CHILD)
        OpenChildEndpoint();
    // Must come before the controls, as CreateControl looks up each id in bound_.
    DoDataExchange();
    for (const auto& control : template_.controls) {
        if (!CreateControl(control))
            return false;
    }
    OnInitDialog();
    if (template_.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return true;
}

bool CDialog::CreateControl(const DialogControl& control)
{
    CWnd* window = nullptr;
    if (const auto found = bound_.find(control.id); found != bound_.end()) {
        window = found->second;
    } else if (control.kind == ControlKind::Static) {
        auto picture = std::make_unique<CStatic>();
        if (!control.picture.isEmpty())
            picture->SetBitmap(QImage(control.picture));
        window = picture.get();
        ownControls_.push_back(std::move(picture));
    } else if (control.kind == ControlKind::RichEdit) {
        window = nullptr;
    } else if (control.kind == ControlKind::Edit) {
        ownControls_.push_back(std::make_unique<CEdit>());
        window = ownControls_.back().get();
    } else {
        ownControls_.push_back(std::make_unique<CButton>());
        window = ownControls_.back().get();
    }
    if (!window)
        return false; // an unbound RichEdit
    const QString windowClass = control.kind == ControlKind::Static ? QStringLiteral("Static")
        : control.kind == ControlKind::Edit                         ? QStringLiteral("Edit")
        : control.kind == ControlKind::RichEdit                     ? QStringLiteral("RichEdit20W")
                                                                    : QStringLiteral("Button");
    DWORD style = WS_CHILD | WS_VISIBLE | control.style;
    if (control.kind == ControlKind::OwnerDrawButton)
        style |= BS_OWNERDRAW;
    if (!window->CreateEx(0, windowClass, QString(), style, control.rect, this, control.id))
        return false;
    window->SetWindowText(control.text);
    return true;
}

void CDialog::CenterWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const RECT place = GetWindowRect();
    const QRect area = screen->availableGeometry();
    // The free area may start away from 0,0, so its origin is added. In an area of 1920 by 1040 at
    // 0,0, a dialog of 400 by 300 goes to 760,370.
    MoveWindow(area.x() + (area.width() - place.Width()) / 2, area.y() + (area.height() - place.Height()) / 2,
        place.Width(), place.Height());
}

void CDialog::DDX_Control(UINT id, CWnd& control)
{
    // Only the address is kept: the control is not owned by the dialog and must live at least
    // until Create has used it. A second binding of an id replaces the first.
    bound_[id] = &control;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(int(IDOK));
}

void CDialog::OnCancel()
{
    EndDialog(int(IDCANCEL));
}

int CDialog::DoModal(CWnd* parent)
{
    // An existing window is reused: parent is then ignored and OnInitDialog does not run again.
    if (!GetWidget() && !Create(parent))
        return -1;
    QEventLoop loop;
    modalLoop_ = &loop;
    // Qt does not apply a change of modality to a visible window until it is shown again, so this
    // comes before ShowWindow.
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    loop.exec();
    modalLoop_ = nullptr;
    // A handler may have destroyed the window while the loop ran.
    if (GetWidget())
        GetWidget()->setWindowModality(Qt::NonModal);
    return result_;
}

void CDialog::EndDialog(int result)
{
    result_ = result;
    ShowWindow(SW_HIDE);
    // quit only asks the loop to stop: DoModal goes on once the running handler has returned, and
    // then reads result_.
    if (modalLoop_)
        modalLoop_->quit();
}

void CDialog::OnClose()
{
    // Goes through OnCancel, so an override can keep a modal dialog open.
    if (modalLoop_) {
        OnCancel();
        return;
    }
    CWnd::OnClose();
}

void CDialog::AddCommandHandler(UINT id, CommandHandler handler)
{
    commands_[id] = std::move(handler);
}

void CDialog::AddCommandHandler(UINT id, UINT code, CommandHandler handler)
{
    controlCommands_[{id, code}] = std::move(handler);
}

void CDialog::AddNotifyHandler(UINT code, UINT id, NotifyHandler handler)
{
    notifies_[{code, id}] = std::move(handler);
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    // The control the key is meant for may claim it in its WM_GETDLGCODE answer; Esc and Enter
    // then go to it and not to the dialog.
    if (msg->hwnd && msg->hwnd != this
        && (msg->hwnd->SendMessage(WM_GETDLGCODE, msg->wParam) & DLGC_WANTALLKEYS))
        return FALSE;
    if (msg->wParam == VK_ESCAPE) {
        // Sent as a command, so a handler added for IDCANCEL comes before OnCancel.
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), WORD(BN_CLICKED)), 0);
        return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
        // With no control of that id the command is still sent, with 0 in place of the handle.
        CWnd* button = GetDlgItem(defaultId_);
        // As on Windows, a disabled default button takes no Enter.
        if (button && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(defaultId_), WORD(BN_CLICKED)),
            button ? LPARAM(button->GetSafeHwnd()) : 0);
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(DWORD(wParam));
    if (const auto handler = controlCommands_.find({id, HIWORD(DWORD(wParam))});
        handler != controlCommands_.end()) {
        handler->second();
        return TRUE;
    }
    // A handler for the id alone takes the codes not matched above: for a combo box, CBN_SELCHANGE
    // as well as CBN_EDITCHANGE. One added for IDOK or IDCANCEL replaces OnOK or OnCancel.
    if (const auto handler = commands_.find(id); handler != commands_.end()) {
        handler->second();
        return TRUE;
    }
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The key is code first, then id, the reverse of controlCommands_; swapped values would still
    // compile.
    const auto handler = notifies_.find({header->code, UINT(header->idFrom)});
    if (handler == notifies_.end())
        return FALSE;
    *result = 0;
    handler->second(header, result);
    return TRUE;
}
