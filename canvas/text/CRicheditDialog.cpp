/*
 * Runs the popup editor of a text box and turns the control's notifications into size changes of
 * that box. Two small states steer it: editMode tells whether typing still sizes the box, and
 * deletePending carries a Delete key press over to the change notification that follows. The
 * resize-request handler settles the size, setting the window, the control and the owner's frame
 * together. Handlers that use the owner check textOwner first, since it is null before the owner
 * sets it and again during destruction.
 */
#include "canvas/text/CRicheditDialog.h"

#include "canvas/document/Canvas.h"
#include "canvas/text/TextGraphic.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/DialogTemplates.h"
#include "platform/ui/KeyState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Dialog units of the shell font (8 points) in pixels: 6 by 13 base units.
LONG DialogX(LONG units)
{
    return LONG(std::lround(units * 6 / 4.0));
}

LONG DialogY(LONG units)
{
    // 90 units come to 146.25 and round to 146 pixels; 65 units come to 105.625 and round to 106.
    return LONG(std::lround(units * 13 / 8.0));
}

} // namespace

DialogTemplate CRicheditDialog::TemplateInForce()
{
    if (auto entered = DialogTemplates::Find(CRicheditDialog::IDD))
        return *entered;
    return StandardTemplate();
}

DialogTemplate CRicheditDialog::StandardTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, DialogX(186), DialogY(90)};
    t.style = WS_POPUP;
    // The template's second control, a hidden edit field at (33, 14, 153, 76), is used by no
    // code and left out: the dialog shows every control it makes.
    t.controls = {{IDC_RICHEDIT, ControlKind::RichEdit, RECT{0, 0, DialogX(132), DialogY(65)}, "", "", ""}};
    return t;
}

CRicheditDialog::CRicheditDialog(CWnd* parent)
    : CRicheditDialog(TemplateInForce(), parent)
{
}

CRicheditDialog::CRicheditDialog(DialogTemplate shape, CWnd* parent)
    : CDialog(std::move(shape))
    , parentWindow_(parent)
{
    AddCommandHandler(IDC_RICHEDIT, EN_CHANGE, [this] { OnEnChangeRichedit(); });
    AddNotifyHandler(EN_LINK, IDC_RICHEDIT, [this](NMHDR* h, LRESULT* r) { OnEnLinkRichedit(h, r); });
    AddNotifyHandler(
        EN_REQUESTRESIZE, IDC_RICHEDIT, [this](NMHDR* h, LRESULT* r) { OnEnRequestresizeRichedit(h, r); });
    AddNotifyHandler(
        EN_MSGFILTER, IDC_RICHEDIT, [this](NMHDR* h, LRESULT* r) { OnEnMsgfilterRichedit(h, r); });
}

CRicheditDialog::~CRicheditDialog()
{
    // Cleared first, so that notifications sent while the window goes down return before they
    // reach a graphic that may be half destroyed.
    textOwner = nullptr;
    DestroyWindow();
}

void CRicheditDialog::SetSelChangeCallback(SelChangeCallback callback)
{
    selChangeCallback = callback;
}

void CRicheditDialog::DoDataExchange()
{
    DDX_Control(IDC_RICHEDIT, richEdit);
    richEdit.SetEventMask(ENM_CHANGE);
}

BOOL CRicheditDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call must come first, because its data exchange binds richEdit to the control. The
    // mask is extended here, not replaced.
    richEdit.SetEventMask(richEdit.GetEventMask() | ENM_CHANGE | ENM_KEYEVENTS | ENM_REQUESTRESIZE);
    return TRUE;
}

BOOL CRicheditDialog::PreTranslateMessage(MSG* msg)
{
    // Reporting Escape as handled keeps it from the dialog's default processing, which would close
    // the editor.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    if (msg->message == WM_LBUTTONUP || msg->message == WM_KEYUP) {
        if (selChangeCallback)
            selChangeCallback();
        return CDialog::PreTranslateMessage(msg);
    }
    TextGraphic* graphic = textOwner;
    const WPARAM key = msg->wParam;
    const bool growing = graphic && graphic->editState == 2 && editMode == 1;
    if (growing && key == VK_BACK)
        graphic->InitialTextRectCallback();
    else if (growing && key == VK_DELETE) {
        // The character is still in the control at this point, so measuring waits for the change
        // notification, which clears the flag.
        if (deletePending == 0)
            deletePending = 1;
    } else if (KeyState::GetKeyState(VK_CONTROL) < 0 && key == 'V')
        editMode = 2; // a paste stops the automatic sizing
    return CDialog::PreTranslateMessage(msg);
}

void CRicheditDialog::OnEnMsgfilterRichedit(NMHDR* header, LRESULT* result)
{
    const auto* filter = reinterpret_cast<const MSGFILTER*>(header);
    // Enter stops the automatic sizing of a growing box, as a paste does; the zero result still
    // lets the control handle the key.
    if (textOwner && textOwner->editState == 2 && filter->msg == WM_KEYDOWN && filter->wParam == VK_RETURN)
        editMode = 2;
    *result = 0;
}

void CRicheditDialog::OnEnChangeRichedit()
{
    TextGraphic* graphic = textOwner;
    if (!graphic)
        return;
    if (graphic->editState == 2) {
        if (deletePending == 1) {
            graphic->InitialTextRectCallback();
            deletePending = 0;
        } else if (editMode == 0) {
            graphic->InitialTextRectCallback();
            // A mode of 2 set during the callback is kept; otherwise the next change takes the
            // update branch.
            if (editMode != 2)
                editMode = 1;
        } else if (editMode == 1) {
            graphic->UpdateTextRectCallback();
        }
        return;
    }
    // Just the first change in this state notifies the root graphic, because the mode then moves
    // to 1.
    if (graphic->editState == 1 && editMode == 0) {
        if (graphic->canvas)
            graphic->canvas->rootGraphic->subjectDidChanged();
        editMode = 1;
    }
}

void CRicheditDialog::OnEnRequestresizeRichedit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    TextGraphic* graphic = textOwner;
    if (!graphic || graphic->editState == 0 || graphic->resizeMode == 1)
        return;
    const RECT& requested = reinterpret_cast<const REQRESIZE*>(header)->rc;
    LONG w = requested.Width(), h = requested.Height();
    const float z = graphic->editorZoom;
    if (graphic->limitReached == 1) {
        w = std::min<LONG>(w, graphic->maxWidth);
        h = std::min<LONG>(h, graphic->maxHeight);
    } else if (graphic->limitedSize == 1 && editMode == 2) {
        h = std::min<LONG>(h, graphic->maxHeight);
    } else if (graphic->editState == 2 && editMode != 2) {
        // The frame decides here, not the request: 120 by 40 at zoom 1.5 gives 180 by 60 pixels. A
        // single line keeps the requested height.
        w = LONG(graphic->frame.Width * z);
        if (richEdit.GetLineCount() > 1)
            h = LONG(graphic->frame.Height * z);
    }
    SetWindowPos(&wndTop, 0, 0, w, h, SWP_NOMOVE);
    // The control is 10 pixels taller than the window around it, which clips that strip; the frame
    // below is computed from h without it.
    richEdit.SetWindowPos(&wndTop, 0, 0, w, h + 10, SWP_NOMOVE);

    const float oldHeight = graphic->frame.Height;
    graphic->frame.Width = float(w) / z;
    graphic->frame.Height = float(h) / z;
    graphic->subjectDidChanged();
    // A lower frame no longer covers its old bottom strip, so the root graphic is notified as
    // well.
    if (graphic->frame.Height < oldHeight && graphic->canvas)
        graphic->canvas->rootGraphic->subjectDidChanged();
}

void CRicheditDialog::OnEnLinkRichedit(NMHDR* header, LRESULT* result)
{
    // Only web addresses are opened, and the shell's answer is of no interest here.
    if (reinterpret_cast<const ENLINK*>(header)->msg == WM_RBUTTONDOWN)
        shell::OpenLink(richEdit.GetWindowText());
    *result = 0;
}
