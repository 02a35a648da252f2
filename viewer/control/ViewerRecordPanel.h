#pragma once
// The viewer's recording panel: the whiteboard's camera recording panel made from the viewer's
// template over the viewer's recorder. The control panel's Record brings it up with the clock
// of the recording it started; the refresh timer runs its clock and, once the recording ended,
// gives it its Record button back. The viewer has no page: a finished recording stays in its
// file and the control panel's Record button comes back.

#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"

#include <functional>

namespace viewer {

class ViewerRecordPanel : public RecPanelHost {
public:
    struct Links {
        // The camera adapts to motion (the 1024 x 768 size asks first).
        std::function<bool()> adaptMotionOn;
        // The panel's Stop ended the recording.
        std::function<void()> recordingEnded;
        std::function<void()> repaintLiveView;
    };
    ViewerRecordPanel(
        CRecordPanelBase::Paths paths, CVideoPanel& recorder, RecorderShared& shared, Links links);

    // Hidden, titled "CRecPanel".
    bool Create(CWnd* parent);
    CRecPanel& Panel() { return m_panel; }

    // RecPanelHost.
    QString ChooseFolder(CWnd* owner, const QString& current) override;
    recordrules::State Now() override;
    void InsertNewPage() override;
    void InsertVideoFile(const QString& path) override;
    bool AdaptMotionOn() override;
    void RepaintCurrentView() override;
    void InsertScreenImage(bool newPage) override;
    void InsertPageImage(bool newPage) override;
    void InsertRegionImage(bool newPage, const RECT& region) override;
    void EndCaptureStart() override;

private:
    Links m_links;
    CRecPanel m_panel;
};

} // namespace viewer
