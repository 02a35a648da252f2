#pragma once
// The camera SDK's controller: one object per opened document camera. Its constructor finds
// every supported camera of the machine into a process-wide device table; AttachDevice binds
// it to one row; its methods then carry the camera's commands and inquiries and keep the
// configuration cache (the public DocCamConfig fields) up to date. Methods return non-zero
// for success unless they say otherwise.

#include "camera/sdk/CameraCommand.h"
#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/DocCamInstance.h"
#include "camera/sdk/FrameCallback.h"
#include "camera/sdk/SdkLog.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>

class CriticalSection;

class SampleGrabberCallback;
class ZynVideoDevice;

// Capture sizes: 320 x 240, 352 x 288, 512 x 384, 640 x 480, 800 x 600, 1024 x 768,
// 1280 x 960, 1600 x 1200, 1280 x 720.
enum ResolutionType { Res320, Res352, Res512, Res640, Res800, Res1024, Res1280, Res1600, Res1280x720 };
namespace capture {
class CameraControls;
class ExtensionUnitControl;
class PropertyChannel;
enum class VideoControl;
} // namespace capture

class ZynDocCamController : public DocCamConfig {
public:
    static constexpr int kMaxDevices = 128;
    static constexpr int kPathLength = 256;
    static constexpr int kModelRows = 18;
    static constexpr DWORD kUnknownFeature = 0xFFFFFFFF;
    // The feature bit of optical zoom, which the commands, the readers and the zoom arithmetic
    // all test, and the pause after every accepted setting command.
    static constexpr DWORD kOpticalZoom = 0x2;
    static constexpr DWORD kSettleMs = 50;

    ZynDocCamController();
    virtual ~ZynDocCamController();
    // Two controllers never share a property channel; nothing copies a controller.
    ZynDocCamController(const ZynDocCamController&) = delete;
    ZynDocCamController& operator=(const ZynDocCamController&) = delete;

    // Life cycle and the device table.
    static int GetInstances();
    static int GetDevices();
    static DOCCAM_INSTANCE* GetDevice(int i); // no range check: 0 to GetDevices() - 1
    static void* GetInternalObject(); // the shared ZynVideoDevice
    static ZynDocCamController* GetCurrentController();
    int AttachDevice(int index, int makeCurrent);
    int MakeCurrent();
    int IsCurrentDevice();
    void* GetDeviceIoInterface(); // the property channel, null until first used
    int GetLastCommandProcess(); // 0 to 3, or -1

    // Capture. The stop operations refuse (0) when called from the frame callback.
    int StartCapture();
    int StopCapture();
    int Stop();
    int IsStopped();
    int SetCallbackFunction(FrameCallback callback);
    // Whether the callback wants the frames' pictures. Without, a command-channel camera's
    // frames reach it with no bytes (null, length 0), their status read all the same; other
    // cameras keep delivering whole frames. On at each start of capture.
    void SetPicturesWanted(bool wanted);
    // Whether, without pictures, every frame of a command-channel camera reaches the callback.
    // Without, one frame in 100 ms is taken from the camera, with its status. On at each start
    // of capture.
    void SetEveryFrameWanted(bool wanted);
    // The still pin's buffer callback: 0 when installed (a result code, not a success flag).
    int SetStillImageCallback(SampleGrabberCallback* callback);
    // The stream started last is H.264: its frames reach the callback decoded to YUY2.
    bool IsH264Capture() const { return m_h264; }

    // Resolution and the USB speed.
    int SetResolution(ResolutionType resolution);
    int GetResolutionMode(); // 5 for high-resolution models, 3 for others, 0 unknown
    void GetAppropriateVideoSetting(int adaptMotion);
    int UpdateUsbSpeed(); // 0 low (or not found), 1 full, 2 high

    // MJPEG frames: the standard Huffman tables put in after the start marker (frame then
    // points at the library's buffer, which the next call reuses), and the end-marker test.
    static constexpr int kJpegBufferSize = 2457600;
    static constexpr int kHuffmanSegmentSize = 420;
    static int FillMJPGTable(void** frame, int* length);
    static int CheckJpegEnd(void** frame, int* length);

    // Transports.
    int SetCommand(BYTE code, BYTE p1, BYTE p2, BYTE p3);
    int InquiryCommand(BYTE code, BYTE echo, BYTE* out, BYTE p1, BYTE p2, BYTE p3);

    // Commands: each waits 50 ms after a successful send.
    int SetTextGraphicsMode(int text);
    int SetTextMode();
    int SetGraphicsMode();
    int SetIntExtMode(int internal);
    int SetInternalMode();
    int SetExternalMode();
    int Freeze(int on);
    int SetZoomDigitalSize(int in);
    int SetZoomMode(int mode);
    int SetZoomOpticalSize(int in);
    int SetZoomOpticalMoveLens(int dir);
    int SetZoomType(int optical);
    int SetZoomReset();
    int SetBrightness(int up);
    int SetBrightnessEx(int value);
    int SetContrast(int up);
    int SetNormal(int on);
    int SetRotate(int on);
    int SetRotateEx(int value);
    int SetMirror(int on);
    int SetColorBWNegative(BYTE effect);
    int SetColor();
    int SetBlackWhite();
    int SetNegative();
    int SetWhiteBalance(BYTE type, BYTE value);
    int SetWhiteBalanceAUTO(int automatic);
    int SetWBRed(int up);
    int SetWBBlue(int up);
    int SetWBMeasure();
    int SetExposure(BYTE mode, BYTE value);
    int SetExposureMode(int mode);
    int SetExposureManual(int up);
    int SetExposureFlicker(int on);
    int SetZoomMove(int direction);
    int SetAutoFocus();
    int SetDefault();
    int SetMotionMode(int mode);
    int SetApAlive();
    int SetAutoImage(int on);
    int Set3MCapture();
    int SetManualFocus(int nearer);
    int SetWideAngleMode(int on);
    int SetPreviewMode(int mode);
    int TurnPower(int on);

    // Configuration readers: inquiries whose replies go into the cache.
    int GetTextGraphicsConfig();
    int GetIntExtConfig();
    int GetFreezeConfig();
    int GetZoomDigitalConfig();
    int GetBrightnessConfig();
    int GetContrastConfig();
    int GetNormalConfig();
    int GetRotateConfig();
    int GetMirrorConfig();
    int GetEffectConfig();
    int GetWhiteBalanceModeConfig();
    int GetWhiteBalanceRedConfig();
    int GetWhiteBalanceBlueConfig();
    int GetWhiteBalanceMeasureConfig();
    int GetWhiteBalanceConfig();
    int GetExposureModeConfig();
    int GetManualExposureConfig();
    int GetExposureFlickerConfig();
    int GetZoomOpticalConfig();
    int GetZoomDigitalMoveHori();
    int GetZoomDigitalMoveVert();
    void GetBrightnessRange();
    void GetContrastRange();
    int GetSensorResolutionHori();
    int GetSensorResolutionVert();
    int GetStreamConfig();
    int GetImageProcessConfig();
    int GetAllConfig();

    // Cache readers: a non-zero refresh asks the camera first.
    int IsPowerOn(int refresh);
    int IsFrozen(int refresh);
    int IsTextMode(int refresh);
    int IsGraphicsMode(int refresh);
    int IsInternalMode(int refresh);
    int IsExternalMode(int refresh);
    int IsNormal(int refresh);
    int IsRotated(int refresh);
    int IsMirrored(int refresh);
    int IsColor(int refresh);
    int IsBlackWhite(int refresh);
    int IsNegative(int refresh);
    int IsWhiteBalanceAUTO(int refresh);
    int GetWBRed(int refresh);
    int GetWBBlue(int refresh);
    int IsWBMeasureDone(int refresh);
    int GetExposureMode(int refresh);
    int GetExposureManual(int refresh);
    int GetExposureFlicker(int refresh);
    int GetBrightness(int refresh);
    int GetContrast(int refresh);
    int IsZoomTypeDigital(int refresh);
    int IsZoomLinear(int refresh);
    int GetZoomDigitalSize(int refresh);
    float GetZoomOpticalSize(int refresh);

    // Model identity, features and zoom.
    int GetDocCamModel();
    const char16_t* GetDocCamModelName(int refresh); // static text
    DWORD GetDocCamModelFeature(int refresh);
    DWORD GetBlockTypeFeature(int refresh);
    int GetZoomSize(int refresh); // percent
    int GetZoomMax();
    int GetAdaptZoomMax();
    int SetZoomSize(int in);
    int SetAdaptMotion(int on); // always 0
    int HaveZoomOptical(int refresh);

    // Status block and the high-quality still.
    int IncrementalUpdate();
    // The lock the program reads and commands its controllers under: the command channel's
    // frame thread writes each status block it hands over into the current controller under
    // it (and without a lock while none is set). Null again before the lock goes.
    static void SetStatusLock(CriticalSection* lock);
    // The buffer must hold kStillImageMaxSize (24,000,000) bytes.
    int GetHQImageFromProperty(void* buffer, int* length);

    static const WORD m_modelNum[kModelRows];
    static const DWORD m_modelFeature[kModelRows];
    static const char16_t m_modelName[kModelRows][19];

    static DOCCAM_INSTANCE m_device[kMaxDevices];
    static int m_devices;
    static int m_instanceCount;
    static ZynDocCamController* m_pCurController;
    static char16_t m_cypressInterface[kMaxDevices][kPathLength];
    static int m_cypressInterfaces;

    bool m_isQuorUvc = false; // the attached camera is one of the maker's plain UVC cameras

private:
    // Discovery.
    void Discover();
    void DiscoverCommandChannel();
    void DiscoverVideoDevices();
    void ListPropertyInterfaces();
    void MatchDevice(const char16_t* friendlyName, int deviceIndex, bool quorUvc);
    bool AppendRow(const capture::VideoInputInfo* filter, const char16_t* path, int deviceIndex);
    const char16_t* NextPathRow();
    void FreeRow();
    bool OpenUvcExtensionLibrary() const;

    // Transports.
    int ChannelCommand(const CameraCommand& c);
    int ChannelInquiry(const CameraCommand& c, BYTE echo);
    bool OpenPropertyChannel(const char* failureText);
    bool PropertyRequest(DWORD id, DWORD flags, DWORD value, BYTE* out, size_t outSize);
    int PropertyCommand(const CameraCommand& c);
    int PropertyInquiry(const CameraCommand& c, BYTE echo);
    bool RegisterExchange(const CameraCommand& c);
    int RegisterInquiry(const CameraCommand& c, BYTE echo);

    // Commands and inquiries.
    int Send(BYTE code, BYTE p1 = 0, BYTE p2 = 0, BYTE p3 = 0);
    int SendIf(DWORD feature, BYTE code, BYTE p1 = 0, BYTE p2 = 0, BYTE p3 = 0);
    bool Ask(BYTE code, BYTE p1 = 0, BYTE p2 = 0, BYTE p3 = 0);
    int AskByte(BYTE code, BYTE& field);
    int ModelCode() const { return m_model & 0x7F; }
    BYTE RotateStep() const;
    int StepBrightnessTo(int value);
    DWORD TableFeature() const;
    void AddFeatureBits(const BYTE* m);
    void ReadProtocolVersion();
    void AddNewFeatureBits();
    int ZoomLimit() const;

    // The maker's UVC cameras (row 0's capture device).
    std::unique_ptr<capture::CameraControls> UvcControls() const;
    std::unique_ptr<capture::ExtensionUnitControl> UvcSequenceUnit() const;
    bool UvcReadRegister(uint16_t address, BYTE& value) const;
    bool UvcWriteRegister(uint16_t address, BYTE value) const;
    int UvcImageProcessConfig();
    int UvcGetControl(capture::VideoControl control, int& field);
    void UvcGetRange(capture::VideoControl control, int& minimum, int& maximum);
    int UvcStepControl(capture::VideoControl control, int up);
    int UvcSetBrightness(int value);
    int UvcSetEffect(BYTE effect);
    int UvcAutoFocus();
    int UvcManualFocus(int nearer);
    int UvcTriggerStill();
    int UvcWhiteBalanceGains(bool red, bool blue);
    int UvcWhiteBalanceMode();
    int UvcExposureMode();
    int UvcManualExposure();
    int UvcAutoWhiteBalance(int on);
    int UvcAutoExposure(int on);
    int UvcGainStep(bool red, int up);
    void UvcSaveExposure();
    void UvcRestoreExposure();
    int UvcExposureStep(int up);
    int UvcSetExposureMode(int mode);
    int UvcSetExposureManual(int up);

    void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    char16_t m_iniPath[kPathLength] = {};
    SdkLogPtr m_log;
    int m_uvcKind = 0; // 1 or 2 for the maker's UVC kinds
    bool m_exposureSaved = false; // kind 1: the exposure registers were saved
    BYTE m_savedExposure[3] = {};
    bool m_h264 = false; // the stream started last is H.264
    std::unique_ptr<capture::PropertyChannel> m_hPropertyChannel;
    DWORD m_feature = kUnknownFeature;
    DWORD m_blockFeature = 0;
    int m_captureIndex = -1;
    int m_deviceIndex = -1;
    BYTE m_command[6] = {};
    BYTE m_reply[6] = {};
};
