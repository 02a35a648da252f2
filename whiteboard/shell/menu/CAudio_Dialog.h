#pragma once
// The sound dialog (2038, " Insert Sound"): a .wma, .mp3 or .wav file, browsed for or typed, a
// preview that plays it and stops again, and whether the sound plays when its icon or the
// object is clicked. OK takes only a file that exists; Cancel leaves no path.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QString>
#include <memory>
#include <optional>

class CSoundPlay;

namespace sounddialog {

// A name whose last four characters are ".mp3", ".wma" or ".wav", in any case.
bool IsSoundFileName(const QString& path);
// The file the sound field names: nothing for an empty field, the last browsed file for a
// name that is not an absolute path (the field shows the browsed file's bare name), else the
// field's text as typed.
QString ResolveSoundPath(const QString& fieldText, const QString& lastBrowsed);

} // namespace sounddialog

class CAudio_Dialog : public CDialog {
public:
    static constexpr UINT IDD = 2038;
    enum : UINT {
        IDC_LOOK_IN = 3004,
        IDC_SOUND = 3005,
        IDC_BROWSE = 3006,
        IDC_PLAY = 3007,
        IDC_OBJECT = 3014,
        IDC_PLAY_BY = 3015,
        IDC_ICON = 3016,
    };
    static constexpr UINT_PTR kPreviewTimer = 2001;

    // The path, text and mode the dialog starts from.
    explicit CAudio_Dialog(SoundDialogValues values);
    ~CAudio_Dialog() override;

    CEdit m_editSound;
    CButton m_btnPlay;
    CButton m_radioObject;
    CButton m_radioIcon;

    // After OK: the resolved path, the field's text and the mode. Cancel empties the path.
    SoundDialogValues m_values;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnBrowse();
    void OnPlay();
    void OnSoundChanged();
    void SetPlayMode(int mode);
    bool IsPreviewing() const { return m_pPlayer != nullptr; }

protected:
    void DoDataExchange() override;
    void OnTimer(UINT_PTR id) override;

private:
    void StopPreview();

    QString m_strFullPath; // the last browsed file
    std::unique_ptr<CSoundPlay> m_pPlayer; // while a preview runs
};

// Runs the dialog over owner; the chosen values, or nothing when cancelled.
std::optional<SoundDialogValues> AskForSound(CWnd* owner, const SoundDialogValues& initial);
