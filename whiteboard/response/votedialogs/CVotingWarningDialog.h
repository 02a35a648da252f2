#pragma once
// The warning of the tool bar's voting button while no pen receiver is connected: connect the
// receiver's cradle, with a link to the maker's site. Its places come from the language's
// control-position file, section "VotingWarningDialog" ("l,t,r,b" values; a missing one puts
// its control at 0, 0 with no size). Yes with "Do not show this message again." ticked stops
// the warning (the owner clears "AskCradleFlag"); No, or Yes without the tick, changes nothing.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/TextFit.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CHyperlink.h"

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <functional>

struct VotingWarningLayout {
    RECT frame{}, checkBox{}, flashButton{}, link{}, yes{}, no{}, message{}, moreInfo{}, checkBoxText{};
};

// The nine places of a control-position file.
VotingWarningLayout ReadVotingWarningLayout(const std::filesystem::path& controlPositionFile);

class CVotingWarningDialog : public CDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 8166;
    static constexpr UINT IDC_FLASH = 8179;
    static constexpr UINT IDC_DO_NOT_SHOW = 8180;
    static constexpr UINT IDC_LINK = 8181;

    // languageId: the interface language with its variant in the upper half.
    CVotingWarningDialog(std::filesystem::path installFolder, uint64_t languageId);
    ~CVotingWarningDialog() override;

    BOOL OnInitDialog() override;
    void OnYes();
    // The drawn texts, in their rectangles.
    std::vector<ShownText> ShownTexts() const override;

    const std::filesystem::path& LayoutFile() const { return m_layoutFile; }
    const VotingWarningLayout& Layout() const { return m_layout; }

    // Yes with the tick: the warning is not to come again.
    std::function<void()> m_pfnOnDoNotAskAgain;

    CHoverPNGButton m_btnFlash;
    CButton m_chkDoNotShow;
    CHyperlink m_link;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    std::filesystem::path m_installFolder;
    uint64_t m_languageId;
    std::filesystem::path m_layoutFile;
    VotingWarningLayout m_layout;
    QImage m_logo;
};
