#pragma once
// The question editor ("Vote Edit Panel"), modal: the question of one page after the other of
// the document, its points, up to six choices with the correct ones ticked, and (expanded) the
// names, true-or-false or choices, one answer or several, the count-down and the two styles.
// The option buttons write the page at once; question, points and choices are written when
// applying (Ok, Add, or leaving a changed page), which also puts the question and its choices
// on the page from the template, one undo step. Cancel gives the page back the settings it was
// loaded with. The whole window drags it.

#include "canvas/document/VotingTable.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CGridListCtrlEx.h"
#include "platform/ui/TextFit.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/combos/CComboboxEx.h"
#include "whiteboard/shell/controls/text/CCheckBoxTip.h"
#include "whiteboard/shell/menu/CImageMenu.h"
#include "whiteboard/shell/menu/MenuTree.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

class Canvas;
class LxDocument;
class VoteEditHost;

class CVoteEditPanel : public CDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 6639;
    enum : UINT {
        IDC_CLOSE = 8015,
        IDC_PREVIOUS = 5101,
        IDC_NEXT = 8016,
        IDC_EXPAND = 8017,
        IDC_QUESTION = 8018,
        IDC_ADD = 8019,
        IDC_CANCEL = 8020,
        IDC_OK = 8021,
        IDC_REMOVE_CHOICE = 8023,
        IDC_ADD_CHOICE = 8022,
        IDC_ANONYMOUS = 8024,
        IDC_DISPLAY_NAME = 8025,
        IDC_SINGLE_CHOICE = 8026,
        IDC_MULTIPLE_CHOICE = 8027,
        IDC_INDICATOR = 8028,
        IDC_COUNTDOWN = 8029,
        IDC_CHOICES = 8031,
        IDC_ANSWER_KIND = 8174,
        IDC_TRUE_FALSE = 8175,
        IDC_COUNTDOWN_ON = 5102,
        IDC_POINTS = 5126,
        ID_INDICATOR_A = 7513, // to 7516
        ID_COUNTDOWN_A = 7517, // to 7520
    };
    static constexpr int kMaxChoices = 6;

    CVoteEditPanel(std::filesystem::path installFolder, VoteEditHost& host);
    ~CVoteEditPanel() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void LoadTexts();
    std::vector<ShownText> ShownTexts() const override;

    // The editor's text, points and choices differ from the page's as it was loaded, or an
    // option differs from the loaded one.
    bool HasChanges() const;
    void Apply();
    void OnAddQuestionPage();
    void OnPreviousPage();
    void OnNextPage();
    void OnAddChoice();
    void OnRemoveChoice();
    void OnToggleExpand();
    void OnLabelHeaderClick();
    void OnIndicatorType(int style);
    void OnCountdownType(int style);

    Canvas* Page() const { return m_pPage; }
    int PageIndex() const { return m_nPageIndex; }
    bool Expanded() const { return m_nExpanded != 0; }
    const VotingTable& LoadedSettings() const { return m_loaded; }
    CHoverPNGButton& Button(UINT id);

    CEdit m_editQuestion;
    CEdit m_editPoints;
    CGridListCtrlEx m_choices;
    CComboboxEx m_cbAnswerKind;
    CCheckBoxTip m_chkCountdown;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    LRESULT OnNcHitTest(POINT point) override;

private:
    QString InstallPath(const QString& relative) const;
    void LoadButton(UINT id, const QString& stem);
    void SetPressed(UINT id, bool pressed);
    void LoadPage();
    void InsertChoiceRow(int row, const QString& text);
    void Relabel();
    void ClearTicks();
    int TickCount() const;
    void UpdateChoiceButtons();
    void OnAnonymous();
    void OnDisplayName();
    void OnTrueFalse();
    void OnMultipleChoice();
    void OnSingleChoice();
    void OnAnswerKind();
    void OnCountdownCheck();
    void OnChoiceClick(const NMITEMACTIVATE& click);
    void ShowStyleMenu(int submenu);
    void MoveToPage(int index);

    std::filesystem::path m_installFolder;
    VoteEditHost& m_host;
    int m_nExpanded = 0;
    QImage m_background;
    QImage m_expandedBackground;
    std::vector<CHoverPNGButton> m_buttons;
    MenuTree m_menu;
    std::unique_ptr<CImageMenu> m_pPopupMenu;
    std::array<std::vector<QImage>, 2> m_menuPictures;
    VotingTable m_loaded;
    std::array<QString, kMaxChoices> m_loadedChoices; // as the list shows them
    Canvas* m_pPage = nullptr;
    int m_nPageIndex = 0;
    LxDocument* m_pDocument = nullptr;
};
