#pragma once
// The link dialog (3066, " Insert Link"): the address a link opens and the name a link object
// shows on the page.

#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

#include <QString>
#include <optional>

// The link dialog's two values.
struct LinkChoice {
    QString address;
    QString name;
};

class CURL_Dialog : public CDialog {
public:
    static constexpr UINT IDD = 3066;
    enum : UINT {
        IDC_LABEL_URL = 462,
        IDC_ADDRESS = 3065,
        IDC_NAME = 8037,
        IDC_LABEL_NAME = 8038,
    };

    // The address and name the fields start from.
    explicit CURL_Dialog(LinkChoice values);

    CEdit m_editAddress;
    CEdit m_editName;
    // The address follows every change of its field; both fields are taken on OK.
    LinkChoice m_values;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange() override;
};

// Runs the dialog over owner; the typed values, or nothing when cancelled.
std::optional<LinkChoice> AskForLink(CWnd* owner, const LinkChoice& initial);
