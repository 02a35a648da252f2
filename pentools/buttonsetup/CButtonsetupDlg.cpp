/*
 * Shows the profile list and six function boxes of the button setup and carries the chosen
 * assignment to the running programs and the settings file. Control events go to the model first;
 * the Show methods then refill the controls from it, so the model and not the widgets holds the
 * truth. SendButtonFunctions and WriteCurrentSetting both take the model's current assignment,
 * which is why Apply, OK and Cancel update the model before calling them. The legend is kept in
 * step by copy-data messages in both directions: requests go out through SendToLegend, and its
 * answers arrive in OnCopyData.
 */
#include "pentools/buttonsetup/CButtonsetupDlg.h"

#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/common/PenToolFonts.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "platform/settings/Registry.h"
#include "support/strings/LocalText.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int kClientWidth = 620;
constexpr int kClientHeight = 480;
constexpr QRgb kLabelBack = 0xFFFFFF;

const char16_t* const kSection = u"QuorPenButtonSettingDlg";

// Indexed by button number, in the same order as the function boxes.
const std::array<const char*, kPenButtonCount> kButtonPictures
    = {"A1T.png", "B2F.png", "C3.png", "D4.png", "E5.png", "F6.png"};

// Picture and box of each button: three rows of two, buttons 0 to 2 on the left.
POINT picturePlace(int button)
{
    // Button 4 is the second on the right: x is 320 and y is 176 + 74 * 1 = 250.
    return POINT{button < 3 ? 30 : 320, 176 + 74 * (button % 3)};
}

RECT functionBoxPlace(int button)
{
    // The box is 26 high and starts 7 below the top of the 40 pixel picture, which centres it
    // beside the picture. For button 4 this gives 370, 257, 590, 283.
    const POINT picture = picturePlace(button);
    return RECT{picture.x + 50, picture.y + 7, picture.x + 270, picture.y + 33};
}

// The texts stay empty here because LoadTexts fills them in. The profile box and the function
// boxes are missing from the list because OnInitDialog creates them.
DialogTemplate buttonsetupTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Button Setting");
    t.rect = RECT{200, 120, 200 + kClientWidth, 120 + kClientHeight};
    t.style = WS_POPUP | WS_CAPTION;
    using C = CButtonsetupDlg;
    t.controls = {
        {C::IDC_MODE_TITLE, ControlKind::Static, RECT{20, 8, 200, 38}, {}, {}, {}},
        {C::IDC_SHOW_LEGEND, ControlKind::Button, RECT{34, 47, 50, 63}, {}, {}, {}, BS_AUTOCHECKBOX},
        {C::IDC_MODE_TYPE, ControlKind::Static, RECT{54, 43, 300, 67}, {}, {}, {}},
        {C::IDC_CUSTOMIZED, ControlKind::Static, RECT{20, 80, 330, 110}, {}, {}, {}},
        {C::IDC_SETTING, ControlKind::Static, RECT{34, 120, 110, 142}, {}, {}, {}},
        {C::IDC_SAVE, ControlKind::Button, RECT{310, 117, 382, 143}, {}, {}, {}},
        {C::IDC_SAVE_AS, ControlKind::Button, RECT{390, 117, 470, 143}, {}, {}, {}},
        {C::IDC_DELETE, ControlKind::Button, RECT{478, 117, 550, 143}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{300, 430, 390, 458}, {}, {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{400, 430, 490, 458}, {}, {}, {}},
        {C::IDC_APPLY, ControlKind::Button, RECT{500, 430, 590, 458}, {}, {}, {}},
        {C::IDC_PRODUCT, ControlKind::OwnerDrawButton, RECT{420, 8, 590, 88}, {}, {}, {}},
    };
    for (int button = 0; button < kPenButtonCount; ++button) {
        const POINT at = picturePlace(button);
        // The ids run on from IDC_PICTURE_FIRST in button order; DoDataExchange counts on that.
        t.controls.push_back({UINT(C::IDC_PICTURE_FIRST + button), ControlKind::OwnerDrawButton,
            RECT{at.x, at.y, at.x + 40, at.y + 40}, {}, {}, {}});
    }
    return t;
}

} // namespace

CButtonsetupDlg::CButtonsetupDlg(PenToolFolders folders, bool legendRunning)
    : CDialog(buttonsetupTemplate())
    , folders_(std::move(folders))
    , legendRunning_(legendRunning)
{
    // Picking an entry and typing a name are separate events of the same box: the first changes
    // the selection, the second merely marks the profile as modified.
    AddCommandHandler(IDC_PROFILE, CBN_SELCHANGE, [this] { OnSelectProfile(); });
    AddCommandHandler(IDC_PROFILE, CBN_EDITCHANGE, [this] { OnEditProfileName(); });
    // The button number is captured by value, since the handler runs long after this loop has
    // ended.
    for (int button = 0; button < kPenButtonCount; ++button)
        AddCommandHandler(
            UINT(IDC_FUNCTION_FIRST + button), CBN_SELCHANGE, [this, button] { OnChangeFunction(button); });
    AddCommandHandler(IDC_SAVE, [this] { OnSave(); });
    AddCommandHandler(IDC_SAVE_AS, [this] { OnSaveAs(); });
    AddCommandHandler(IDC_DELETE, [this] { OnDelete(); });
    AddCommandHandler(IDC_APPLY, [this] { OnApply(); });
    AddCommandHandler(IDC_SHOW_LEGEND, [this] { OnShowLegend(); });
}

CButtonsetupDlg::~CButtonsetupDlg() = default;

void CButtonsetupDlg::DoDataExchange()
{
    DDX_Control(IDC_SHOW_LEGEND, showLegend_);
    DDX_Control(IDC_MODE_TITLE, modeTitle_);
    DDX_Control(IDC_MODE_TYPE, modeType_);
    DDX_Control(IDC_CUSTOMIZED, customized_);
    DDX_Control(IDC_SETTING, setting_);
    DDX_Control(IDC_PRODUCT, product_);
    for (int button = 0; button < kPenButtonCount; ++button)
        DDX_Control(UINT(IDC_PICTURE_FIRST + button), pictures_[size_t(button)]);
}

BOOL CButtonsetupDlg::OnInitDialog()
{
    // Has to come first: it attaches the member controls through DoDataExchange, and the fonts and
    // texts below need them.
    CDialog::OnInitDialog();
    AcceptFromOtherProcesses(WM_CLOSE);
    // CBS_DROPDOWN has an edit field, so a profile can be renamed in the box. It is not sorted,
    // which keeps an item's position equal to the model's box position.
    profileBox_.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{112, 117, 300, 143}, this, IDC_PROFILE);
    // CBS_SORT orders the names by alphabet, so an item's position says nothing about its function
    // number; the number travels as item data.
    for (int button = 0; button < kPenButtonCount; ++button)
        functionBoxes_[size_t(button)].Create(CBS_DROPDOWNLIST | CBS_SORT | WS_VISIBLE,
            functionBoxPlace(button), this, UINT(IDC_FUNCTION_FIRST + button));
    modeTitle_.GetWidget()->setFont(TimesNewRomanFont(16));
    modeType_.GetWidget()->setFont(TimesNewRomanFont(10));
    customized_.GetWidget()->setFont(TimesNewRomanFont(16));
    setting_.GetWidget()->setFont(TimesNewRomanFont(10));
    modeTitle_.m_crBack = kLabelBack;
    modeType_.m_crBack = kLabelBack;
    // Loads the function names that ShowFunctionBoxes needs below. The model is still empty, so
    // this first call stops before the profile names.
    LoadTexts();

    // The receivers hold the stored assignment as soon as this program runs.
    const ButtonAssignment defaults = ReadButtonSettings(folders_, kDefaultSettingFile);
    const ButtonAssignment current = ReadButtonSettings(folders_, kCurrentSettingFile);
    std::vector<CustomizedSetting> stored;
    // If the database does not open, the list stays empty and the dialog works with the two
    // built-in profiles.
    if (database_.OpenProfileDatabase(folders_))
        stored = database_.LoadStoredProfiles();
    model_.Start(LocalText(kSection, u"DefaultSetting", u"Default Setting"), defaults,
        LocalText(kSection, u"CurrentSetting", u"Current Setting"), current, std::move(stored));
    // Must follow Start; before it the model holds just the built-in default assignment.
    SendButtonFunctions();
    ShowProfileBox();
    ShowFunctionBoxes();
    ShowButtonStates();

    if (legendRunning_ && WindowExists(std::nullopt, QStringLiteral("buttonlegend")))
        SendToLegend(2, 0); // its answer (5 or 0) sets the box
    else
        showLegend_.SetCheck(BST_UNCHECKED);
    LoadPictures();
    return TRUE;
}

void CButtonsetupDlg::LoadPictures()
{
    const auto folder = folders_.install / "ToolBarDialogImage" / "QuorPenDlgs";
    const auto load = [&](CHoverPNGButton& button, const char* file) {
        // Going through UTF-16 keeps folder names with characters outside ASCII intact.
        const QString path = QString::fromStdU16String((folder / file).u16string());
        button.LoadPNG(path, 'o');
        button.LoadPNG(path, 'q');
        button.m_nHoverStyle = 2;
    };
    for (int button = 0; button < kPenButtonCount; ++button)
        load(pictures_[size_t(button)], kButtonPictures[size_t(button)]);
    load(product_, "product_quorpen.png");
}

// Runs once while the dialog opens and again whenever message 3 arrives, so it must cope with a
// model that is empty as well as one in use.
void CButtonsetupDlg::LoadTexts()
{
    // Comes before the lookups, so that they use the language picked here.
    PenToolLanguageTable().Pick();
    SetWindowText(LocalText(kSection, u"DlgTitle", u"Button Setting"));
    modeTitle_.SetWindowText(QStringLiteral("   ") + LocalText(kSection, u"Mode", u"Mode:"));
    modeType_.SetWindowText(LocalText(kSection, u"ModeType", u"Show buttonlegend Window"));
    customized_.SetWindowText(LocalText(kSection, u"CustomizedSetting", u"Customized Setting"));
    setting_.SetWindowText(LocalText(kSection, u"Setting", u"Setting:"));
    GetDlgItem(IDC_SAVE)->SetWindowText(LocalText(kSection, u"BtnSave", u"Save"));
    GetDlgItem(IDC_SAVE_AS)->SetWindowText(LocalText(kSection, u"BtnSaveAs", u"Save As"));
    GetDlgItem(IDC_DELETE)->SetWindowText(LocalText(kSection, u"BtnDelete", u"Delete"));
    GetDlgItem(IDOK)->SetWindowText(LocalText(kSection, u"BtnOK", u"OK"));
    GetDlgItem(IDC_APPLY)->SetWindowText(LocalText(kSection, u"BtnApply", u"Apply"));
    GetDlgItem(IDCANCEL)->SetWindowText(LocalText(kSection, u"BtnCancel", u"Cancel"));
    LoadFunctionNames();
    if (model_.Profiles().size() < 2)
        return;
    model_.RenameBuiltIns(LocalText(kSection, u"DefaultSetting", u"Default Setting"),
        LocalText(kSection, u"CurrentSetting", u"Current Setting"));
    // The boxes hold copies of the names, so they are refilled to show the new language.
    ShowProfileBox();
    ShowFunctionBoxes();
}

void CButtonsetupDlg::LoadFunctionNames()
{
    functionNames_ = LoadButtonFunctionNames();
}

void CButtonsetupDlg::ShowProfileBox()
{
    profileBox_.ResetContent();
    const auto& profiles = model_.Profiles();
    const auto& entries = model_.BoxEntries();
    for (size_t position = 0; position < entries.size(); ++position) {
        // Items go in by box order, and OnSelectProfile hands the item position straight to the
        // model.
        const int item = profileBox_.AddString(profiles[entries[position]]->name);
        profileBox_.SetItemData(item, entries[position]);
    }
    profileBox_.SetCurSel(model_.SelectedPosition());
}

// Selecting waits until the box is full, because a sorted insert moves items already there: "Black
// screen" added after "Previous page" lands above it and shifts it down. A number that matches no
// item leaves the box without a selection.
void CButtonsetupDlg::ShowFunctionBoxes()
{
    for (int button = 0; button < kPenButtonCount; ++button) {
        CComboBox& box = functionBoxes_[size_t(button)];
        box.ResetContent();
        for (int function = 0; function < functionNames_.size(); ++function)
            box.SetItemData(box.AddString(functionNames_[function]), ULONG_PTR(function));
        for (int item = 0; item < box.GetCount(); ++item)
            if (box.GetItemData(item) == ULONG_PTR(model_.BoxFunctions()[size_t(button)]))
                box.SetCurSel(item);
    }
}

void CButtonsetupDlg::ShowButtonStates()
{
    GetDlgItem(IDC_SAVE)->EnableWindow(model_.SaveEnabled());
    GetDlgItem(IDC_DELETE)->EnableWindow(model_.DeleteEnabled());
    GetDlgItem(IDC_APPLY)->EnableWindow(model_.ApplyEnabled());
}

void CButtonsetupDlg::OnSelectProfile()
{
    // With nothing selected GetCurSel gives -1, which the model ignores.
    model_.SelectProfile(profileBox_.GetCurSel());
    ShowFunctionBoxes();
    ShowButtonStates();
}

void CButtonsetupDlg::OnEditProfileName()
{
    model_.EditProfileName();
    ShowButtonStates();
}

void CButtonsetupDlg::OnChangeFunction(int button)
{
    CComboBox& box = functionBoxes_[size_t(button)];
    const int item = box.GetCurSel();
    // Without a selected item there is no item data to read a function number from.
    if (item < 0)
        return;
    model_.ChangeFunction(button, int32_t(box.GetItemData(item)));
    ShowButtonStates();
}

void CButtonsetupDlg::OnSaveAs()
{
    // The model appends a number to this base, so the first copy is called "User Setting1" if that
    // name is free.
    model_.SaveAs(LocalText(kSection, u"UserSetting", u"User Setting"));
    ShowProfileBox();
    ShowFunctionBoxes();
    ShowButtonStates();
}

void CButtonsetupDlg::OnSave()
{
    model_.Save(profileBox_.GetWindowText());
    // Refilled because the model may have changed the typed name to avoid a duplicate: "Lesson"
    // becomes "Lesson1" if another profile has it. The function boxes need no refill, as saving
    // leaves their numbers alone.
    ShowProfileBox();
    ShowButtonStates();
}

void CButtonsetupDlg::OnDelete()
{
    model_.Delete();
    ShowProfileBox();
    // The selection falls back to the Default profile, so the six boxes change too.
    ShowFunctionBoxes();
    ShowButtonStates();
}

void CButtonsetupDlg::OnApply()
{
    model_.Apply();
    SendButtonFunctions();
    WriteCurrentSetting();
    // Apply moves the selection to the Current profile, which now holds the applied numbers.
    ShowProfileBox();
    ShowFunctionBoxes();
    ShowButtonStates();
}

void CButtonsetupDlg::OnOK()
{
    ShowWindow(SW_HIDE);
    // Comes before the database step, because it marks the stored profiles as changed and takes
    // over the numbers in the boxes.
    model_.PrepareOk();
    database_.SaveProfileChanges(model_.Profiles());
    SendButtonFunctions();
    WriteCurrentSetting();
    // The legend choice is stored on OK alone; Apply and Cancel leave the registry as it is.
    StoreLegendChoice();
    EndDialog(int(IDOK));
}

void CButtonsetupDlg::OnCancel()
{
    // The profile edits of this session go with it; every Apply since the start is undone.
    model_.PrepareCancel();
    SendButtonFunctions();
    WriteCurrentSetting();
    EndDialog(int(IDCANCEL));
}

// Unlike Cancel, closing sends and writes nothing, so the assignment of the last Apply stays in
// force.
void CButtonsetupDlg::OnClose()
{
    EndDialog(int(IDCANCEL));
}

// Ticking the box starts a legend if no window answers, and otherwise asks the existing one to
// show. Clearing it hides the legend without ending the program, and does nothing if there is no
// window.
void CButtonsetupDlg::OnShowLegend()
{
    const bool checked = LegendBoxChecked();
    const bool legendWindow = WindowExists(std::nullopt, QStringLiteral("buttonlegend"));
    if (checked && !legendWindow) {
        // A legend found at start may have ended since; one is started whenever none answers.
        if (StartPenTool(folders_.install, "buttonlegend"))
            legendRunning_ = true;
        return;
    }
    if (legendWindow)
        SendToLegend(0, checked ? 1 : 0);
}

// Code 0 shows or hides the legend by the value, 1 or 0; code 2 has it repeat its last command and
// report back.
void CButtonsetupDlg::SendToLegend(uint64_t code, int32_t value)
{
    SendCopyDataTo(std::nullopt, QStringLiteral("buttonlegend"), code, Int32Payload(value));
}

void CButtonsetupDlg::SendButtonFunctions()
{
    // Six numbers of four bytes, 24 in all. The receivers get them under code 6, the legend under
    // code 1.
    const std::vector<BYTE> payload = AssignmentPayload(model_.CurrentFunctions());
    SendCopyDataTo(std::nullopt, QStringLiteral("DongleReceiver"), 6, payload, GetSafeHwnd());
    SendCopyDataTo(u"CMenuDialog", QStringLiteral("boardapp"), 6, payload, GetSafeHwnd());
    if (legendRunning_)
        SendCopyDataTo(std::nullopt, QStringLiteral("buttonlegend"), 1, payload, GetSafeHwnd());
}

// The leading colons are needed: the member hides the free function of the same name, which takes
// the folders and the numbers.
void CButtonsetupDlg::WriteCurrentSetting()
{
    ::WriteCurrentSetting(folders_, model_.CurrentFunctions());
}

void CButtonsetupDlg::StoreLegendChoice()
{
    HKEY key = nullptr;
    // If the key is missing or may not be written, the choice is dropped and the dialog still
    // closes normally.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_SET_VALUE, &key)
        != ERROR_SUCCESS)
        return;
    const std::u16string value = LegendBoxChecked() ? u"TRUE" : u"FALSE";
    // The size is in bytes and counts the closing zero: "TRUE" takes (4 + 1) * 2 = 10.
    RegSetValueExW(key, u"ShowDongleBtnInfo", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        DWORD((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

// Codes 0 and 5 report the legend as hidden or shown. SetCheck raises no click, so the report does
// not run OnShowLegend and go back to the legend as a new request. Unknown codes are answered with
// TRUE as well.
BOOL CButtonsetupDlg::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    switch (data->dwData) {
    case 0:
        showLegend_.SetCheck(BST_UNCHECKED);
        break;
    case 5:
        showLegend_.SetCheck(BST_CHECKED);
        break;
    case 3:
        LoadTexts();
        break;
    default:
        break;
    }
    return TRUE;
}

void CButtonsetupDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    // At 620 by 480 the white area runs from (15, 160) to (599, 411). That covers the three rows
    // of pictures, from 176 to 364, and ends above the OK row at 430.
    dc.fillRect(QRect(QPoint(15, h / 3), QPoint(w * 29 / 30, h * 6 / 7)), Qt::white);
}
