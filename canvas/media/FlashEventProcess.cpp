/*
 * Packs a window message into the object's one event record and hands it to the plug-in's event
 * entry for a single instance; with no module, entry or instance the message is dropped.
 */
#include "canvas/media/FlashEventProcess.h"

#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashReader.h"

void FlashEventProcess::SendFlashEvent(unsigned message, unsigned wParam, long lParam)
{
    event.event = uint16_t(message);
    event.wParam = wParam;
    event.lParam = uint32_t(lParam);
    const auto deliver = FlashReader::m_pluginFuncs.event;
    if (!FlashReader::m_module || !deliver)
        return;
    // Management mode without a reader instance falls through to the parent dialog.
    if (useInManagement && flashReader && flashReader->GetPlugin()) {
        deliver(flashReader->GetPlugin(), &event);
        return;
    }
    if (parentFlashDlg && parentFlashDlg->GetPlugin())
        deliver(parentFlashDlg->GetPlugin(), &event);
}
