#pragma once
// The in-place editor of a text box: a borderless popup holding the box's rich-edit control.
// The programs move it over the box and show it while the text is edited; its handlers grow a
// box made by a click as text is typed, keep a fixed box's width, clamp a size-limited box,
// open links and report selection changes. It is built on the running program's dialog
// template 6447 (ui/DialogTemplates.h), or on the library's own copy when the program entered
// none.

#include "canvas/text/CAutoRichEditCtrl.h"
#include "platform/ui/CDialog.h"

class TextGraphic;

class CRicheditDialog : public CDialog {
public:
    static constexpr UINT IDD = 6447;
    static constexpr UINT IDC_RICHEDIT = 7256;
    using SelChangeCallback = void (*)();

    // Built on the template; the window is made by Create.
    explicit CRicheditDialog(CWnd* parent = nullptr);
    // Built on that template (TemplateInForce when the box was made).
    CRicheditDialog(DialogTemplate shape, CWnd* parent);
    ~CRicheditDialog() override;

    // Template 6447 as the programs carry it, in pixels of the 96-dpi screen.
    static DialogTemplate StandardTemplate();
    // The program's template 6447, else the library's own.
    static DialogTemplate TemplateInForce();
    // Makes the window (hidden) on the parent given to the constructor.
    bool CreateOnParent() { return Create(parentWindow_); }

    // Called after every left-button release and key release in the editor; null removes it.
    void SetSelChangeCallback(SelChangeCallback callback);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The control's notifications.
    void OnEnChangeRichedit();
    void OnEnRequestresizeRichedit(NMHDR* header, LRESULT* result);
    void OnEnMsgfilterRichedit(NMHDR* header, LRESULT* result);
    void OnEnLinkRichedit(NMHDR* header, LRESULT* result);

    TextGraphic* textOwner = nullptr; // null again while the text box is destroyed
    CAutoRichEditCtrl richEdit;
    SelChangeCallback selChangeCallback = nullptr;
    POINT caretPoint; // the whiteboard's; the library never reads it
    // 0 the first change is pending, 1 each change re-sizes a growing box, 2 sizing stopped.
    signed char editMode = 0;
    // A Delete key in a growing box: the next change measures the text afresh.
    signed char deletePending = 0;

protected:
    void DoDataExchange() override;

private:
    CWnd* parentWindow_;
};
