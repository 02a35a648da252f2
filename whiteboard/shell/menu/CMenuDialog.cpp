#include "whiteboard/shell/menu/CMenuDialog.h"

#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/SingleInstance.h"

namespace {

DialogTemplate menuTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("CMenuDialog");
    t.title = QStringLiteral("boardapp");
    t.rect = RECT{0, 0, 997, 33};
    t.style = WS_POPUP;
    // A floating panel stays above the board it works on.
    t.exStyle = WS_EX_TOPMOST;
    return t;
}

} // namespace

CMenuDialog::CMenuDialog(CQuorNoteApp& app)
    : CLxBaseDialog(menuTemplate())
    , app_(app)
{
    m_nSnapMode = 3;
    SetCopyDataBound(kCopyDataBufferBytes);
}

bool CMenuDialog::CreatePanel()
{
    if (!Create())
        return false;
    SetBackgroundImage(QString::fromStdU16String(app_.m_strInstallFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\MenuDialog\\Menu-Background.png"));
    SetRoundRegion();
    return true;
}

void CMenuDialog::ReloadTexts() { }

BOOL CMenuDialog::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (app_.m_bClosing)
        return TRUE;
    if (!data || data->dwData != 0 || data->cbData == 0 || !data->lpData)
        return FALSE;
    // The window layer has cut the payload at our buffer already.
    const std::span<const BYTE> payload(
        static_cast<const BYTE*>(data->lpData), std::min<size_t>(data->cbData, kCopyDataBufferBytes));
    const QString path = DocumentPathFromPayload(payload);
    if (!IsReadableFile(path))
        return FALSE;
    app_.OpenDocumentByPath(path);
    return BOOL(Default());
}
