/*
 * Drives the three ways of taking a camera picture and puts each result on the board and, if
 * asked, into a file. A normal capture paints the live picture on the UI thread and finishes
 * there. A high-quality capture only starts the request: the still comes back later on the
 * camera's thread through BufferCB, is copied by TakeStill into the still buffer, and a window
 * message makes the UI thread insert and save it. The still buffer is shared by both threads, so
 * its users here hold m_stillLock. Continuous capture is merely switched on and off through the
 * host.
 */
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/CriticalSection.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/panels/SnapshotFileName.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cstring>

namespace {

constexpr const char16_t* kSection = u"CDoccamSnapshotPanel";
constexpr int kSavedQuality = 75;

// The four picture buttons get a 1x1 placeholder rectangle, because OnInitDialog moves them and
// sizes them to their pictures. The two check boxes have their final places here, and
// ApplyLanguage replaces their texts.
DialogTemplate snapshotTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDoccamSnapshotPanel");
    t.rect = RECT{0, 0, 70, 260};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (UINT id :
        {UINT(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL), UINT(CDoccamSnapshotPanel::IDC_HIGH_QUALITY),
            UINT(CDoccamSnapshotPanel::IDC_CONTINUOUS), UINT(CDoccamSnapshotPanel::IDC_CLOSE)})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back({CDoccamSnapshotPanel::IDC_NEW_PAGE, ControlKind::Button, RECT{4, 200, 66, 224},
        QStringLiteral("Capture to new page"), {}, {}, BS_AUTOCHECKBOX});
    t.controls.push_back({CDoccamSnapshotPanel::IDC_SAVE_TO_FOLDER, ControlKind::Button,
        RECT{4, 228, 66, 252}, QStringLiteral("Save to Folder"), {}, {}, BS_AUTOCHECKBOX});
    return t;
}

// The frame buffer's bottom-up BGR rows as a picture.
QImage pictureOf(ZynFrameBuffer& frame)
{
    // A missing or empty frame gives a null QImage, which the callers test with isNull() before
    // using it.
    const int width = frame.Width();
    const int height = frame.Height();
    if (!frame.GetBits() || width <= 0 || height <= 0)
        return {};
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top of the picture: with a height of 480, y = 0 reads row 479
        // and y = 479 reads row 0. Rows are stepped by the frame's stride rather than by 3 *
        // width, since rows may be padded.
        const BYTE* source = frame.GetBits() + size_t(frame.stride) * size_t(height - 1 - y);
        uchar* target = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Bytes 0 and 2 of each pixel change places, because Format_RGB888 wants red first.
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return picture;
}

// Returns false without touching the file system when the picture is null, so callers can pass on
// the result of a failed decode.
bool saveJpeg(const QImage& picture, const std::filesystem::path& file)
{
    if (picture.isNull())
        return false;
    QImageWriter writer(QString::fromStdU16String(file.u16string()), "jpeg");
    writer.setQuality(kSavedQuality);
    return writer.write(picture);
}

} // namespace

CDoccamSnapshotPanel::CDoccamSnapshotPanel(std::filesystem::path installFolder, CameraPanelsHost& host)
    : CLxBaseDialog(snapshotTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_SINGLE_NORMAL, [this] { OnSingleNormalCapture(); });
    AddCommandHandler(IDC_HIGH_QUALITY, [this] { OnHighQualityCapture(); });
    AddCommandHandler(IDC_CONTINUOUS, [this] { OnContinuousCapture(); });
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
    // The still's arrival is an ordinary command of this window, so OnStillArrived runs on the
    // thread that owns the window although the message is sent from the camera's.
    AddCommandHandler(ID_STILL_ARRIVED, [this] { OnStillArrived(); });
}

CDoccamSnapshotPanel::~CDoccamSnapshotPanel() = default;

bool CDoccamSnapshotPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(QString::fromStdU16String(m_installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\SnapshotPanel\\Snapshot-Background.png"));
    return true;
}

void CDoccamSnapshotPanel::DoDataExchange()
{
    DDX_Control(IDC_SINGLE_NORMAL, m_btnSingleNormal);
    DDX_Control(IDC_HIGH_QUALITY, m_btnHighQuality);
    DDX_Control(IDC_CONTINUOUS, m_btnContinuous);
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_NEW_PAGE, m_chkNewPage);
    DDX_Control(IDC_SAVE_TO_FOLDER, m_chkSaveToFolder);
}

BOOL CDoccamSnapshotPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString root
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    const QString panel = root + QStringLiteral("SnapshotPanel\\");
    struct Place {
        CHoverPNGButton* button;
        QString normal, selected, disabled;
        int x, y;
    } places[] = {
        {&m_btnSingleNormal, panel + "DocCamSnapShot-Normal.png", panel + "DocCamSnapShot-Select.png",
            panel + "DocCamSnapShot-Disable.png", 21, 26},
        {&m_btnHighQuality, panel + "DocCamSnap3M-Normal.png", panel + "DocCamSnap3M-Select.png",
            panel + "DocCamSnapHI-Disable.png", 21, 71},
        {&m_btnContinuous, panel + "DocCamSnapShotcontinuous-Normal.png",
            panel + "DocCamSnapShotcontinuous-Select.png", panel + "DocCamSnapShotcontinuous-Disable.png", 21,
            156},
        {&m_btnClose, root + "Common\\Close-Normal.png", root + "Common\\Close-Select.png", QString(), 40, 0},
    };
    // The pictures are loaded before MoveWindow, which takes the button's size from m_nWidth and
    // m_nHeight. The close button has no disabled picture, and its empty name skips that load.
    for (const Place& p : places) {
        p.button->LoadPNG(p.normal, 'o');
        p.button->LoadPNG(p.selected, 'q');
        if (!p.disabled.isEmpty())
            p.button->LoadPNG(p.disabled, 'r');
        p.button->MoveWindow(p.x, p.y, p.button->m_nWidth, p.button->m_nHeight, true);
    }
    m_btnContinuous.m_bCheckMode = TRUE;
    ApplyLanguage();
    // The controller is fetched and used under its lock. It receives a plain pointer to a member
    // of this panel, so the panel has to outlive the controller's use of the callback.
    CriticalSectionGuard state(m_host.ControllerLock());
    if (ZynDocCamController* c = m_host.Controller())
        c->SetStillImageCallback(&m_callback);
    return TRUE;
}

void CDoccamSnapshotPanel::ApplyLanguage()
{
    m_chkNewPage.SetWindowText(LocalText(kSection, u"Capturetonewpage", u"Capture to new page"));
    m_chkSaveToFolder.SetWindowText(LocalText(kSection, u"SavetoFolder", u"Save to Folder"));
    m_btnSingleNormal.SetTooltip(LocalText(kSection, u"SingleNormalCapture", u"Single Normal Capture"));
    m_btnHighQuality.SetTooltip(LocalText(kSection, u"HighQualityCapture", u"High Quality Capture"));
    m_btnContinuous.SetTooltip(LocalText(kSection, u"ContinuousCapture", u"Continuous Capture"));
    m_btnClose.SetTooltip(LocalText(kSection, u"Close", u"Close"));
}

// Follows a drag by docking to the camera panel's side. Only the x position is corrected and the
// height on the screen stays as the user left it; the dock state is stored even when the window
// need not move. Without a camera panel nothing changes.
void CDoccamSnapshotPanel::OnMoved(const CWnd* cameraPanel)
{
    if (!cameraPanel)
        return;
    const RECT r = GetWindowRect();
    const DockPlace place
        = docking::AfterDrag(r, cameraPanel->GetWindowRect(), cameraPanel->IsWindowVisible());
    m_nDockState = place.side;
    if (place.x != r.left)
        SetWindowPos(nullptr, place.x, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Picks the file for the next capture and tells the host its name before anything is written. An
// error in creating the folder is not reported here; it shows up as a failed write later.
std::filesystem::path CDoccamSnapshotPanel::NewFileName(bool createFolder)
{
    const std::filesystem::path folder = m_host.CaptureFolder();
    if (createFolder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    const std::filesystem::path name = snapshot::NewCaptureFile(folder, m_host.CapturePrefix());
    m_host.SetLastCaptureName(name);
    return name;
}

// The reply is decoded and encoded again at kSavedQuality instead of being written byte for byte.
// Bytes that are no JPEG decode to a null picture, which saveJpeg refuses, so no file appears for
// them.
bool CDoccamSnapshotPanel::SaveRemoteReply(const std::vector<BYTE>& jpeg, const std::filesystem::path& file)
{
    if (jpeg.empty())
        return false;
    const QImage picture = QImage::fromData(jpeg.data(), int(jpeg.size()), "JPEG");
    return saveJpeg(picture, file);
}

// The picture is painted once and inserted whether or not it is saved. With a local camera the
// same picture goes to the file, while a remote camera is asked for a picture of its own.
void CDoccamSnapshotPanel::OnSingleNormalCapture()
{
    const CameraSituation situation = m_host.Situation();
    bool hasController = false, commandCamera = false;
    {
        // Only two facts about the controller are copied out under the lock, which is released
        // before the slower painting, inserting and saving.
        CriticalSectionGuard state(m_host.ControllerLock());
        const ZynDocCamController* c = m_host.Controller();
        hasController = c != nullptr;
        commandCamera = situation.localChosen && c && !c->m_isQuorUvc;
    }
    // This is the size of the result, not of the source. The live picture is stretched to fill it,
    // so a 640x480 live picture with a capture resolution of 1024x768 comes out as 1024x768.
    const SIZE size = commandCamera ? m_host.CaptureResolution() : m_host.DisplayedFrameSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    QImage picture(int(size.cx), int(size.cy), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.drawImage(QRect(0, 0, picture.width(), picture.height()), m_host.LivePicture());
    }
    if (m_host.MainWindow())
        m_host.InsertCameraSnapshot(m_chkNewPage.GetCheck() != 0, picture);
    if (!m_chkSaveToFolder.GetCheck())
        return;
    const std::filesystem::path file = NewFileName(true);
    if (situation.localChosen) {
        if (!hasController)
            return;
        // The host may have no document lock. The unique_lock then stays empty and unlocks
        // nothing; otherwise it is held until the file has been written.
        std::unique_lock<CriticalSection> lock;
        if (CriticalSection* document = m_host.DocumentLock())
            lock = std::unique_lock(*document);
        saveJpeg(picture, file);
    } else if (situation.remoteReceived) {
        LxTelmir::CmdClient* client = m_host.CommandClient();
        if (!client)
            return;
        // The reply is read as soon as SendCmd returns, and an empty one leaves no file. The
        // picture painted above is not used for this file.
        LxTelmir::SnapshotCmd command;
        command.width = 1024.0f;
        command.height = 768.0f;
        command.flag = 1;
        client->SendCmd(command);
        SaveRemoteReply(command.reply.bytes, file);
    }
}

// Asks the local camera for a still and returns without one; the picture arrives later through
// BufferCB. A shared remote camera is ignored here.
void CDoccamSnapshotPanel::OnHighQualityCapture()
{
    if (!m_host.Situation().localChosen)
        return;
    bool plainUvc = false;
    {
        CriticalSectionGuard state(m_host.ControllerLock());
        ZynDocCamController* c = m_host.Controller();
        if (!c)
            return;
        c->Set3MCapture();
        plainUvc = c->m_isQuorUvc;
    }
    // Disabled once the request is made, so a second click cannot ask for another still while this
    // one is under way.
    m_btnHighQuality.EnableWindow(false);
    if (plainUvc)
        return;
    // Reached only when m_isQuorUvc is false; the other kind of camera leaves the host's capturing
    // state and high-quality flag as they are.
    m_host.SetCameraCapturing(true);
    m_host.SetHighQualityFlag(false);
}

// The host's running state decides the direction, not the button's check mark, which is set
// afterwards to match. The first file name is made without creating the capture folder.
void CDoccamSnapshotPanel::OnContinuousCapture()
{
    if (m_host.ContinuousCaptureRunning()) {
        m_host.StopContinuousCapture();
        m_btnContinuous.m_bChecked = FALSE;
    } else {
        m_host.StartContinuousCapture(NewFileName(false));
        m_btnContinuous.m_bChecked = TRUE;
    }
    Invalidate();
}

// Called on the camera's thread. A failed copy neither raises the flag nor sends the command. The
// inner block matters: the lock must be released before SendMessage, which waits for
// OnStillArrived, and that handler takes the same non-recursive mutex. Holding it here would
// deadlock both threads.
bool CDoccamSnapshotPanel::TakeStill(ZynFrameBuffer& still)
{
    {
        std::lock_guard lock(m_stillLock);
        if (!m_stillFrame.Copy(still))
            return false;
    }
    // Raised before the panel hears of it: a sharing client's request may be waiting while
    // the UI thread is busy.
    m_bStillArrived = true;
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ID_STILL_ARRIVED), 0), 0);
    return true;
}

// Converts under the lock into a picture with its own pixels, so the caller can insert or encode
// it while the next still overwrites the buffer.
QImage CDoccamSnapshotPanel::StillPicture()
{
    std::lock_guard lock(m_stillLock);
    return pictureOf(m_stillFrame);
}

// Fails when there is no still, when encoding fails, or when the result is larger than limit
// bytes; a result of exactly limit bytes passes. The caller's vector is assigned only on success.
// The arrival flag is neither tested nor cleared, which is left to the caller.
bool CDoccamSnapshotPanel::EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg)
{
    const QImage picture = StillPicture();
    if (picture.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture) || size_t(bytes.size()) > limit)
        return false;
    jpeg.assign(bytes.begin(), bytes.end());
    return true;
}

// The UI thread's half of a high-quality capture. The camera's thread waits in TakeStill until
// this returns, so time spent inserting and saving delays it too.
void CDoccamSnapshotPanel::OnStillArrived()
{
    const QImage still = StillPicture();
    if (still.isNull())
        return;
    if (m_host.MainWindow())
        m_host.InsertCameraSnapshot(m_chkNewPage.GetCheck() != 0, still);
    if (!m_chkSaveToFolder.GetCheck())
        return;
    const CameraSituation situation = m_host.Situation();
    const std::filesystem::path file = NewFileName(true);
    if (situation.localChosen) {
        if (!m_host.Controller())
            return;
        // The file is written straight from the still buffer, so the lock is held for the whole
        // save. StillPicture has already released it by now.
        std::lock_guard lock(m_stillLock);
        SaveFrameBufferAsJpeg(m_stillFrame, file.u16string().c_str());
    } else if (situation.remoteReceived) {
        LxTelmir::CmdClient* client = m_host.CommandClient();
        if (!client)
            return;
        LxTelmir::HighQualitySnapshotCmd command;
        client->SendCmd(command);
        SaveRemoteReply(command.reply.bytes, file);
    }
}

CLxDoccamFrameGrabCallback::CLxDoccamFrameGrabCallback(CDoccamSnapshotPanel& panel)
    : m_panel(panel)
{
}

// Stills are taken from BufferCB alone; this entry of the interface accepts the call and does
// nothing.
long CLxDoccamFrameGrabCallback::SampleCB(double, void*)
{
    return 0;
}

// YUY2 takes two bytes per pixel, so a 1024x768 still must be exactly 1024 * 768 * 2 = 1572864
// bytes long. The product is formed in 64 bits so that large sizes cannot overflow. Sizes of zero
// or less are refused first, as an empty sample would otherwise match them.
std::optional<SIZE> CLxDoccamFrameGrabCallback::Yuy2StillSize(long length, SIZE capture)
{
    if (capture.cx <= 0 || capture.cy <= 0 || int64_t(length) != int64_t(capture.cx) * capture.cy * 2)
        return std::nullopt;
    return capture;
}

// Tries the sample as a JPEG first and falls back to YUY2 only when that fails, since raw samples
// carry no header and can be recognised by their length alone. Returns 1 when the still was stored
// and announced, otherwise 0.
long CLxDoccamFrameGrabCallback::BufferCB(double, unsigned char* buffer, long length)
{
    CameraPanelsHost& host = m_panel.Host();
    if (host.Closing() || !host.Controller() || !buffer || length <= 0)
        return 0;
    ZynFrameBuffer still;
    if (!DecodeJpegFrameIjl(still, buffer, int(length))) {
        // An uncompressed still is one picture of the capture resolution; anything else is
        // dropped rather than saved as an empty picture.
        const std::optional<SIZE> size = Yuy2StillSize(length, host.CaptureResolution());
        if (!size || !still.Alloc(int(size->cx), int(size->cy))
            || !ConvertYuy2ToFrameBuffer(buffer, still, int(size->cx), int(size->cy), int(length)))
            return 0;
    }
    return m_panel.TakeStill(still) ? 1 : 0;
}
