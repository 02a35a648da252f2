#pragma once
// The camera SDK's process-wide state beside the controller's static members: the camera
// lock and the two shared device objects. Made when the library is loaded, released when it
// is unloaded.

#include "platform/base/CriticalSection.h"

#include <filesystem>
#include <memory>

class ChannelFrameThread;
class T44ExtensionUnitControler;
class UsbCommandChannel;
class ZynVideoDevice;

struct CamlinkState {
    CamlinkState();
    ~CamlinkState();

    CriticalSection cameraLock;
    std::unique_ptr<ZynVideoDevice> videoDevice;
    std::unique_ptr<UsbCommandChannel> channel;
    std::unique_ptr<ChannelFrameThread> frameThread; // the command channel's, made with it
    // The register window of the first kind-2 UVC camera, made by discovery.
    std::unique_ptr<T44ExtensionUnitControler> t44;
    int nextPathRow = 0; // next property-path row a device row may take
};

CamlinkState& camlinkState();

// The folder that holds DeviceEnum.ini: the running program's, unless a test set another.
std::filesystem::path camlinkProgramFolder();
void camlinkSetProgramFolder(const std::filesystem::path& folder);
