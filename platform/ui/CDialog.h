#pragma once
// A modeless dialog built from a control table: each control has an id, a kind, a rectangle
// in the dialog's client area, a text or picture and the key of its tooltip. Controls are
// found by id. A panel binds its own control objects to ids in DoDataExchange; the others are
// plain controls the dialog owns. Esc is IDCANCEL and Enter the default button's command, both
// of which hide the dialog unless a panel overrides OnOK and OnCancel; a disabled default
// button takes no Enter.

#include "platform/ui/CWnd.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEventLoop;

// A RichEdit control must be bound with DDX_Control: the dialog has no rich-edit class of its own.
enum class ControlKind { Button, OwnerDrawButton, Static, Edit, RichEdit };

struct DialogControl {
    UINT id = 0;
    ControlKind kind = ControlKind::Button;
    RECT rect;
    QString text;
    QString picture;
    QString tooltipKey;
    DWORD style = 0; // the control's own styles, beside WS_CHILD and WS_VISIBLE
};

struct DialogTemplate {
    QString className = QStringLiteral("#32770");
    QString title;
    RECT rect;
    DWORD style = WS_POPUP;
    DWORD exStyle = 0;
    std::vector<DialogControl> controls;
};

class CDialog : public CWnd {
public:
    explicit CDialog(DialogTemplate dialogTemplate);
    ~CDialog() override;

    // Creates the dialog and its controls, then runs OnInitDialog; shown when the template's
    // style has WS_VISIBLE.
    bool Create(CWnd* parent = nullptr);
    const DialogTemplate& Template() const { return template_; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Runs the dialog modally: creates it when it has no window yet, shows it, and returns the
    // result of EndDialog once it is called; the program's other windows take no input meanwhile.
    // The close box ends it as Cancel does. -1 when the dialog cannot be created.
    int DoModal(CWnd* parent = nullptr);
    // Hides the dialog and keeps result; a modal run returns it.
    void EndDialog(int result);
    int GetResult() const { return result_; }
    void SetDefID(UINT id) { defaultId_ = id; }
    // In the middle of the free area of the screen the dialog comes up on.
    void CenterWindow();

    // The ON_COMMAND and ON_BN_CLICKED entries of the dialog's message map.
    using CommandHandler = std::function<void()>;
    void AddCommandHandler(UINT id, CommandHandler handler);
    // ON_CONTROL entries (ON_EN_CHANGE and the like): one notification code of one control;
    // they come before the handler of the id alone.
    void AddCommandHandler(UINT id, UINT code, CommandHandler handler);
    // ON_NOTIFY entries: WM_NOTIFY of one code from one control; the handler sets the answer.
    using NotifyHandler = std::function<void(NMHDR* header, LRESULT* result)>;
    void AddNotifyHandler(UINT code, UINT id, NotifyHandler handler);

    BOOL IsDialogMessage(MSG* msg) override;

protected:
    // Where a panel binds its control objects to the table's ids with DDX_Control.
    virtual void DoDataExchange() { }
    void DDX_Control(UINT id, CWnd& control);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool CreateControl(const DialogControl& control);

    DialogTemplate template_;
    std::map<UINT, CWnd*> bound_;
    std::vector<std::unique_ptr<CWnd>> ownControls_;
    std::map<UINT, CommandHandler> commands_;
    std::map<std::pair<UINT, UINT>, CommandHandler> controlCommands_; // by id and code
    std::map<std::pair<UINT, UINT>, NotifyHandler> notifies_; // by code and id
    UINT defaultId_ = IDOK;
    int result_ = 0;
    QEventLoop* modalLoop_ = nullptr; // while DoModal runs
};
