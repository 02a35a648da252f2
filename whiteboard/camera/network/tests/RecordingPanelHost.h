#pragma once
// A program around a sharing panel that writes down what the panel asks of it: the camera
// operations it runs, the pictures of a watched camera, the menu commands it posts. It serves
// the camera panel and the page panels alike; what a test does not look at does nothing.

#include "whiteboard/camera/network/NetworkPanelHost.h"

#include <condition_variable>
#include <mutex>
#include <vector>

class RecordingPanelHost : public CameraSharingHost, public PageSharingHost {
public:
    explicit RecordingPanelHost(CriticalSection* documentLock = nullptr)
        : document_(documentLock ? *documentLock : ownDocument_)
    {
    }
    CriticalSection& DocumentLock() override { return document_; }
    CriticalSection& PictureLoadLock() override { return pictureLoad_; }
    bool LocalCameraPresent() override { return true; }
    bool ReadCamera(CameraReading& reading) override
    {
        std::lock_guard lock(mutex_);
        reading = camera;
        return true;
    }
    // A stand-in picture whose size tells the quality it was asked with.
    bool EncodeCurrentFrame(int quality, size_t, std::vector<BYTE>& jpeg) override
    {
        jpeg.assign(size_t(quality), 0xAB);
        return true;
    }
    void RunCameraOperation(CameraOperation operation, BYTE argument) override
    {
        std::lock_guard lock(mutex_);
        operations_.emplace_back(operation, argument);
        changed_.notify_all();
    }
    void ShowRemotePicture(const QImage& picture, const LxTelmir::DocCamStatusRecord& record) override
    {
        std::lock_guard lock(mutex_);
        ++pictures_;
        lastPictureSize_ = picture.size();
        lastRecord_ = record;
        changed_.notify_all();
    }
    void SetCameraSharing(bool on) override { sharingFlag = on; }
    void PostMenuCommand(UINT command) override { menuCommands.push_back(command); }
    QString ComputerName() override { return QStringLiteral("board-pc"); }
    void ShowWaitingWindow(int, int) override { }
    void HideWaitingWindow() override { }
    bool ShuttingDown() override { return false; }
    bool RequestStill() override { return false; }
    bool StillArrived() override { return false; }
    bool EncodeStill(int, size_t, std::vector<BYTE>&) override { return false; }
    void ClearStillArrived() override { }
    void SetCameraClient(LxTelmir::CmdClient*) override { }
    void LocalCameraChosen() override { }
    void RemoteCameraChosen() override { }
    void WatchedServerGone() override { }
    CriticalSection& SharedPageLock() override { return sharedPage_; }
    void RemoteAddGraphic(Canvas&, const std::string&) override { }
    void RemoteEraserPath(Canvas&, const std::string&) override { }
    void RemoteErase(Canvas&, UINT) override { }
    void TakePage(CNetWorkPanel&, bool) override { }
    void PageServerGone(CNetWorkPanel&) override { }

    std::vector<std::pair<CameraOperation, BYTE>> Operations()
    {
        std::lock_guard lock(mutex_);
        return operations_;
    }
    // Waits at most limitMs for done(); checked under the host's lock.
    template <typename Done> bool WaitFor(Done done, int limitMs = 10000)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done(); });
    }
    int PicturesLocked() const { return pictures_; }
    QSize LastPictureSizeLocked() const { return lastPictureSize_; }
    const LxTelmir::DocCamStatusRecord& LastRecordLocked() const { return lastRecord_; }
    size_t OperationCountLocked() const { return operations_.size(); }

    CameraReading camera;
    bool sharingFlag = false;
    std::vector<UINT> menuCommands;

private:
    CriticalSection ownDocument_, pictureLoad_, sharedPage_;
    CriticalSection& document_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<CameraOperation, BYTE>> operations_;
    int pictures_ = 0;
    QSize lastPictureSize_;
    LxTelmir::DocCamStatusRecord lastRecord_;
};
