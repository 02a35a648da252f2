#pragma once
// A pen tool's world with a simulated receiver of the chosen model as the process's HID
// services, and message boxes noted instead of shown.

#include "pentools/testing/PenToolsFixture.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ui/MessageBox.h"

#include <QStringList>
#include <memory>

class SimulatedReceiverFixture : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes << text;
            return 1;
        });
    }
    void TearDown() override
    {
        // The dialog goes before the receiver its session holds.
        CloseDialog();
        use.reset();
        receiver.reset();
        SetMessageBoxPresenter({});
        PenToolsFixture::TearDown();
    }
    // Ends the test's dialog, if any.
    virtual void CloseDialog() = 0;

    void UseReceiver(hid::ReceiverModel model)
    {
        CloseDialog();
        use.reset();
        receiver = std::make_unique<hid::SimulatedReceiver>(model);
        use = std::make_unique<hid::ScopedHidServices>(receiver->Services(nullptr));
    }
    // The speed the teacher pen's last speed command set; 0 when none was sent.
    BYTE LastSpeedSet() const
    {
        for (auto command = receiver->Commands().rbegin(); command != receiver->Commands().rend(); ++command)
            if (command->report[1] == 0x10 && command->report[3] == 1 && command->report[4] == 1)
                return command->report[5];
        return 0;
    }

    QStringList boxes;
    std::unique_ptr<hid::SimulatedReceiver> receiver;
    std::unique_ptr<hid::ScopedHidServices> use;
};
