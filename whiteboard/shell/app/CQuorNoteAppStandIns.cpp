// What the program hands the voting, library and page-browser work to come: the frames' hooks
// and the menu panel's commands of those parts go to their stand-ins until the parts replace
// them.
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"

#include <string>

void CQuorNoteApp::BindStandInCommands()
{
    // Bound first: a part that comes later puts its own handler in the stand-in's place.
    struct Command {
        UINT id;
        SubsystemStandIn& standIn;
        const char* feature;
    };
    const Command commands[] = {
        {MenuId::VotePanel, VoteStandIn::Get(), "the vote panel"},
        {MenuId::StartVote, VoteStandIn::Get(), "starting a vote"},
        {MenuId::StopVote, VoteStandIn::Get(), "stopping a vote"},
        {MenuId::DataBase, VoteStandIn::Get(), "the class database dialog"},
    };
    for (const Command& command : commands)
        m_pMenuDialog->AddCommandHandler(
            command.id, [&standIn = command.standIn, feature = std::string(command.feature)] {
                standIn.NotBuilt(feature);
            });
}
