#pragma once
// A controller attached to a simulated camera of one model on the command channel, the
// camera's exchanges cleared so a test sees only its own.

#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ChannelCamera {
public:
    explicit ChannelCamera(uint8_t model, bool askFeatures = false)
        : camera(rig.AddChannelCamera(model))
    {
        controller = std::make_unique<ZynDocCamController>();
        EXPECT_EQ(controller->AttachDevice(0, 1), 1);
        if (askFeatures)
            controller->GetDocCamModelFeature(1);
        camera->ClearExchanges();
    }

    // The commands the camera received, oldest first.
    std::vector<usb::SimulatedCamera::Bytes4> Commands() const
    {
        std::vector<usb::SimulatedCamera::Bytes4> commands;
        for (const auto& e : camera->Exchanges()) {
            if (!e.inquiry)
                commands.push_back(e.bytes);
        }
        return commands;
    }

    // The codes of the inquiries the camera received, oldest first.
    std::vector<uint8_t> InquiryCodes() const
    {
        std::vector<uint8_t> codes;
        for (const auto& e : camera->Exchanges()) {
            if (e.inquiry)
                codes.push_back(e.bytes[0]);
        }
        return codes;
    }

    void Change(void (*edit)(usb::SimulatedCamera::Settings&)) const
    {
        auto settings = camera->CurrentSettings();
        edit(settings);
        camera->SetSettings(settings);
    }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera;
    std::unique_ptr<ZynDocCamController> controller;
};
