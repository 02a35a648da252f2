#pragma once
// The shell services as far as the whiteboard has them: each operation that has no part to
// carry it out yet says so on standard error, so a start mode that does nothing visible can
// still be told from one that was not recognised.

#include "whiteboard/shell/app/ShellServices.h"

class PendingShellServices : public ShellServices {
public:
    bool OpenDocumentFile(const QString& path) override;
    void NewDocument() override;
    void EnterDesktopMode() override;
    void RefreshToolPanels() override;
    void ShowRegionCapture() override;
    void InsertScreenImage(bool newPage) override;
    void InsertPictureFile(const QString& path) override;
    void InsertVideoFile(const QString& path) override;
    void ShowAnnotationRecordPanel() override;
    void SelectCameraTool() override;
    void ShowWelcomeDialog() override;
    void ReloadPanelTexts() override;
};
