/*
 * Checks a downloaded manifest for newer components, lists them, and fetches and starts the
 * installers the user picks. The dialog's thread owns the list and the messages; each download has
 * a worker thread that leaves its result in m_outcomes under the lock and then posts a message,
 * whose handler picks the result up. One row number ties together the list item, m_rows and
 * m_outcomes. Leaving the dialog saves the reminder settings and raises m_cancel, and the
 * destructor waits for the workers.
 */
#include "utilities/updatecheck/CLxUpdateDialog.h"

#include "platform/base/TickCount.h"
#include "platform/settings/GeneralKeys.h"
#include "platform/settings/Profile.h"
#include "platform/settings/Registry.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

#include <QDate>
#include <ctime>

namespace {

QString text(const char16_t* key, const char16_t* defaultText)
{
    return LocalText(u"updatecheck", key, defaultText);
}

// Yields nothing unless the value exists, is a REG_DWORD and fills exactly four bytes, so callers
// can keep their defaults.
std::optional<DWORD> readDword(HKEY key, const char16_t* name)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

void writeDword(HKEY key, const char16_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

// The update list and the period box are not in this template; OnInitDialog creates them in the
// gaps left here, at y 40 to 230 and beside the reminder check box.
DialogTemplate UpdateDialogTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Software Updater");
    t.rect = RECT{0, 0, 725, 440};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{IDC_LAST_CHECK, ControlKind::Static, RECT{25, 12, 700, 32}, {}, {}, {}},
        {IDC_UPDATE_MESSAGE, ControlKind::Static, RECT{25, 240, 700, 330}, {}, {}, {}},
        {IDC_UPDATE_REMIND, ControlKind::Button, RECT{25, 342, 245, 364}, QStringLiteral("Check for Updates"),
            {}, {}, BS_AUTOCHECKBOX},
        {IDC_CHECK_NOW, ControlKind::Button, RECT{25, 392, 145, 420}, QStringLiteral("Check Now"), {}, {}},
        {IDC_UPDATE_ALL, ControlKind::Button, RECT{155, 392, 275, 420}, QStringLiteral("Update all"), {}, {}},
        {IDOK, ControlKind::Button, RECT{470, 392, 580, 420}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{590, 392, 700, 420}, QStringLiteral("Close"), {}, {}}};
    return t;
}

CLxUpdateDialog::CLxUpdateDialog(const std::filesystem::path& installFolder)
    : CDialog(UpdateDialogTemplate())
    , m_installFolder(installFolder)
{
}

CLxUpdateDialog::~CLxUpdateDialog()
{
    // Raised before joining so that running downloads see it at their next progress call. The join
    // is needed because workers use this object's members, and destroying a thread that is still
    // joinable ends the program.
    m_cancel = true;
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

void CLxUpdateDialog::DoDataExchange()
{
    DDX_Control(IDC_UPDATE_REMIND, m_checkRemind);
}

BOOL CLxUpdateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.Create(WS_VISIBLE | WS_BORDER, RECT{25, 40, 700, 230}, this, IDC_UPDATE_LIST);
    // The columns are wider than the first layout's 70 pixels where the titles need it at our
    // fonts, and the progress and action columns narrower, so that all lie inside the list.
    const struct {
        const char16_t* key;
        const char16_t* title;
        int format;
        int width;
    } columns[] = {{u"Name", u"Name", LVCFMT_LEFT, 120},
        {u"InstalledVersion", u"Install version", LVCFMT_LEFT, 84},
        {u"LatestVersion", u"Latest version", LVCFMT_LEFT, 84}, {u"Size", u"Size", LVCFMT_CENTER, 50},
        {u"ReleaseDate", u"Release Date", LVCFMT_CENTER, 84}, {u"Progress", u"Progress", LVCFMT_CENTER, 120},
        {nullptr, u"      ", LVCFMT_CENTER, 120}, {nullptr, u"", LVCFMT_CENTER, 0}};
    // The order of insertion gives the column numbers, so it must match kProgressColumn (5),
    // kActionColumn (6) and kPercentColumn (7). The last has width 0 and serves as storage for the
    // bar. The widths add up to 662 in a list 675 wide.
    int index = 0;
    for (const auto& column : columns)
        m_list.InsertColumn(index++,
            column.key ? text(column.key, column.title) : QString::fromUtf16(column.title), column.format,
            column.width);
    SetWindowText(text(u"Title", u"Quor Infomation Software Updater"));

    m_comboPeriod.Create(WS_VISIBLE | CBS_DROPDOWNLIST, RECT{255, 340, 395, 366}, this, IDC_UPDATE_PERIOD);
    for (const auto& [key, name] :
        {std::pair{u"Daily", u"Daily"}, {u"Weekly", u"Weekly"}, {u"Monthly", u"Monthly"}})
        m_comboPeriod.AddString(text(key, name));
    // Defaults that stand when ReadReminderSettings finds no key or no usable value.
    m_comboPeriod.SetCurSel(0);
    m_remind = false;

    AddCommandHandler(IDC_CHECK_NOW, [this] { RunUpdateCheck(); });
    AddCommandHandler(IDC_UPDATE_ALL, [this] { OnUpdateAll(); });
    AddCommandHandler(IDC_UPDATE_REMIND, [this] { m_remind = m_checkRemind.GetCheck() == BST_CHECKED; });
    AddNotifyHandler(NM_CLICK, IDC_UPDATE_LIST,
        [this](NMHDR* header, LRESULT*) { OnListClick(*reinterpret_cast<NMITEMACTIVATE*>(header)); });
    // Workers post these two messages instead of touching the list, so that controls change on the
    // dialog's thread.
    AddMessageHandler(WM_DOWNLOAD_PROGRESS, [this](WPARAM row, LPARAM percent) {
        OnDownloadProgress(int(row), int(percent));
        return 0;
    });
    AddMessageHandler(WM_DOWNLOAD_DONE, [this](WPARAM row, LPARAM) {
        OnDownloadDone(int(row));
        return 0;
    });

    GetDlgItem(IDC_UPDATE_ALL)->SetWindowText(text(u"UpdateAll", u"Update all"));
    GetDlgItem(IDCANCEL)->SetWindowText(text(u"Close", u"Close"));
    m_checkRemind.SetWindowText(text(u"updatechecks", u"Check for Updates"));
    ReadReminderSettings();
    return TRUE;
}

// An existing key sets m_reminderKey even if both values are missing; that flag decides
// ChecksAtStart and whether a check records its time. A period above 2 is ignored, since the box
// has entries 0 to 2, and so is a bCheck other than 0 or 1.
void CLxUpdateDialog::ReadReminderSettings()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBoardappGeneralKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    m_reminderKey = true;
    if (const auto period = readDword(key, u"UpdatePeriod"); period && *period <= 2)
        m_comboPeriod.SetCurSel(int(*period));
    if (const auto check = readDword(key, u"bCheck"); check && *check <= 1) {
        m_remind = *check == 1;
        m_checkRemind.SetCheck(m_remind ? BST_CHECKED : BST_UNCHECKED);
    }
    RegCloseKey(key);
}

void CLxUpdateDialog::SaveReminderSettings()
{
    // Opened, not created: where the key is missing, nothing is saved. A box without a selection
    // gives -1, which is stored as 0.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBoardappGeneralKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key)
        != ERROR_SUCCESS)
        return;
    writeDword(key, u"UpdatePeriod", DWORD(std::max(0, m_comboPeriod.GetCurSel())));
    writeDword(key, u"bCheck", m_remind ? 1 : 0);
    RegCloseKey(key);
}

// Fetches into update.ini.new beside the old manifest and renames it over update.ini as the last
// step, so a failed download leaves the previous manifest and its address in place. Without an
// address in the local file there is no download and the check fails.
bool CLxUpdateDialog::DownloadManifest()
{
    const std::filesystem::path local = m_installFolder / "update.ini";
    const QString url
        = ManifestValue(local, QStringLiteral("INIFormatVersion"), QStringLiteral("UpdateInfoURL"));
    const std::filesystem::path fetched = m_installFolder / "update.ini.new";
    if (url.isEmpty()
        || download::DownloadToFile(url.toStdString(), fetched).result != download::Result::Done)
        return false;
    // The local copy keeps the address it was given: a manifest does not move where the next
    // check looks.
    const std::u16string file = fetched.u16string();
    const std::u16string address = url.toStdU16String();
    WritePrivateProfileStringW(u"INIFormatVersion", u"UpdateInfoURL", address.c_str(), file.c_str());
    std::error_code error;
    std::filesystem::rename(fetched, local, error);
    return !error;
}

void CLxUpdateDialog::RunUpdateCheck()
{
    if (!DownloadManifest()) {
        SetMessage(text(u"AccessServerErrorMsg", u"Cannot access file server."));
    } else {
        ShowCheck(CheckManifest(m_installFolder / "update.ini", QString::fromLatin1(kInstalledVersion),
            QString::fromUtf16(zynGetCurrentLanguageName())));
    }
    // The time is recorded after a failed check too, but not where the reminder key was absent
    // when the dialog opened.
    if (m_reminderKey) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBoardappGeneralKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            writeDword(key, u"PreUpdateTime", DWORD(std::time(nullptr)));
            RegCloseKey(key);
        }
    }
    const QDate today = QDate::currentDate();
    GetDlgItem(IDC_LAST_CHECK)
        ->SetWindowText(QStringLiteral("%1 %2/%3/%4")
                            .arg(text(u"LastCheck", u"Last Check"))
                            .arg(today.year())
                            .arg(today.month())
                            .arg(today.day()));
    // Stays disabled for the rest of the dialog's life, as no code in this class enables it again.
    GetDlgItem(IDC_CHECK_NOW)->EnableWindow(false);
}

// Rebuilds the rows from a check result. A row's check mark means that its update is offered and
// not yet started; OnUpdateAll and OnListClick both go by it.
void CLxUpdateDialog::ShowCheck(const UpdateCheck& check)
{
    m_rows = check.rows;
    m_updateFound = check.updateFound;
    {
        // Sized with m_rows, so that each row has a slot before a worker can report to it.
        std::lock_guard lock(m_outcomesLock);
        m_outcomes.assign(m_rows.size(), InstallerOutcome{});
    }
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const UpdateRow& row = m_rows[i];
        const int item = m_list.InsertItem(int(i), row.name);
        const QString cells[] = {QString::fromLatin1(kInstalledVersion), row.latestVersion, row.size,
            row.releaseDate, QString(11, u' '),
            row.offered ? QStringLiteral("Click Download") : QStringLiteral("Current"), QStringLiteral("0")};
        // Column 0 was filled by InsertItem, so column n takes cells[n - 1]: the blanks go to
        // progress (5), the action text to 6 and "0" to the hidden percentage (7).
        for (int column = 1; column <= CListCtrlEx::kPercentColumn; ++column)
            m_list.SetItemText(item, column, cells[column - 1]);
        m_list.SetCheck(item, row.offered);
    }
    if (!m_rows.empty())
        m_list.SetTextBkColor(RGB(145, 204, 253));
    if (!check.updateAllEnabled)
        GetDlgItem(IDC_UPDATE_ALL)->EnableWindow(false);
    SetMessage(check.message);
}

void CLxUpdateDialog::SetMessage(const QString& message)
{
    m_message = message;
    GetDlgItem(IDC_UPDATE_MESSAGE)->SetWindowText(message);
}

void CLxUpdateDialog::OnUpdateAll()
{
    if (!m_updateFound)
        return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (!m_list.GetCheck(row))
            continue;
        // Cleared before the start, so that a click on the row's action cell does not start a
        // second download while the mark stays off.
        m_list.SetCheck(row, false);
        StartDownload(row);
        m_list.SetItemText(row, CListCtrlEx::kActionColumn, QStringLiteral("Downloading..."));
    }
    GetDlgItem(IDC_UPDATE_ALL)->EnableWindow(false);
}

// Acts on the action column of a checked row alone. Starting one row this way also disables
// "Update all", so other rows are then started by their own cells.
void CLxUpdateDialog::OnListClick(const NMITEMACTIVATE& click)
{
    if (click.iSubItem != CListCtrlEx::kActionColumn || !m_list.GetCheck(click.iItem))
        return;
    m_list.SetCheck(click.iItem, false);
    StartDownload(click.iItem);
    m_list.SetItemText(click.iItem, CListCtrlEx::kActionColumn, QStringLiteral("Downloading..."));
    GetDlgItem(IDC_UPDATE_ALL)->EnableWindow(false);
}

void CLxUpdateDialog::StartDownload(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_cancel = false;
    try {
        // The thread gets its own copy of the row, so it does not read m_rows while the dialog may
        // replace it. The constructor throws system_error when no thread can be made.
        m_workers.emplace_back(&CLxUpdateDialog::DownloadWorker, this, row, m_rows[row]);
    } catch (const std::system_error&) {
        MessageBox(
            this, QStringLiteral("Couldn't create worker thread!"), GetWindowText(), MB_OK | MB_ICONERROR);
    }
}

// Runs on a worker thread. It shares with the dialog just the atomic m_cancel, m_outcomes under
// its lock, and posted messages.
void CLxUpdateDialog::DownloadWorker(int row, UpdateRow entry)
{
    DWORD lastPost = 0;
    int lastPercent = -1;
    const auto progress = [&](int percent) {
        if (m_cancel)
            return false;
        // The list is repainted at most once a second, and once at the end.
        const DWORD now = GetTickCount();
        // For example, 0% at tick 5000 is posted as the first, 7% at 5400 is dropped, and 12% at
        // 6000 is posted. 100% passes without waiting, and a repeated percentage is dropped. The
        // unsigned difference stays right when the tick count wraps.
        if (percent != lastPercent && (percent == 100 || lastPercent < 0 || now - lastPost >= 1000)) {
            lastPost = now;
            lastPercent = percent;
            PostMessage(WM_DOWNLOAD_PROGRESS, WPARAM(row), LPARAM(percent));
        }
        return true;
    };
    InstallerOutcome outcome
        = FetchInstaller(entry, m_installFolder, PinnedKeyFile(m_installFolder), progress);
    {
        // Stored before WM_DOWNLOAD_DONE is posted, because the handler reads it from there. The
        // bound is tested since ShowCheck may have resized the vector meanwhile.
        std::lock_guard lock(m_outcomesLock);
        if (row < int(m_outcomes.size()))
            m_outcomes[row] = std::move(outcome);
    }
    PostMessage(WM_DOWNLOAD_DONE, WPARAM(row), 0);
}

void CLxUpdateDialog::OnDownloadProgress(int row, int percent)
{
    // The hidden percentage is what the bar is drawn from; "Complete" makes the progress cell show
    // text instead.
    m_list.SetItemText(row, CListCtrlEx::kPercentColumn, QString::number(percent));
    if (percent >= 100)
        m_list.SetItemText(row, CListCtrlEx::kProgressColumn, QStringLiteral("Complete"));
}

void CLxUpdateDialog::OnDownloadDone(int row)
{
    InstallerOutcome outcome;
    {
        // Copied out so that the lock is not held while the installer is started or the message
        // changes.
        std::lock_guard lock(m_outcomesLock);
        if (row < 0 || row >= int(m_outcomes.size()))
            return;
        outcome = m_outcomes[row];
    }
    const QString name = m_rows[row].name;
    // A download that was broken off ends without a message.
    if (outcome.state == InstallerOutcome::State::Aborted)
        return;
    // Verified is the one state that goes on to StartInstaller; the others add their reason to the
    // message. Appending to m_message keeps the check's text and earlier failures visible.
    if (outcome.state != InstallerOutcome::State::Verified) {
        const QString why = outcome.state == InstallerOutcome::State::Untrusted
            ? QStringLiteral("%1 is not started: %2.\n")
            : QStringLiteral("%1 could not be downloaded: %2.\n");
        SetMessage(m_message + u'\n' + why.arg(name, QString::fromStdString(outcome.reason)));
        return;
    }
    if (!StartInstaller(outcome.file)) {
        SetMessage(m_message + u'\n' + QStringLiteral("%1 could not be started.\n").arg(name));
        return;
    }
    m_list.SetItemText(row, CListCtrlEx::kPercentColumn, QStringLiteral("100"));
    m_list.SetItemText(row, CListCtrlEx::kActionColumn, QStringLiteral("Current"));
}

// The shared way out for OK, Close and the window's close command, so all three save the reminder
// settings, Cancel included. Saving comes before EndDialog because it reads the period box.
// Workers are merely told to stop here; the destructor waits for them.
void CLxUpdateDialog::Finish(int result)
{
    SaveReminderSettings();
    m_cancel = true;
    EndDialog(result);
}

void CLxUpdateDialog::OnOK()
{
    Finish(IDOK);
}

void CLxUpdateDialog::OnCancel()
{
    Finish(IDCANCEL);
}

void CLxUpdateDialog::OnClose()
{
    Finish(IDCANCEL);
}
