#pragma once
// A test that ends the program with pages it changed throws them away first, as a user who
// answers "No" to every save question would, so that the exit asks nothing.

#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

inline void DiscardChanges(CQuorNoteApp& app)
{
    // After an exit the frames and their documents are gone.
    if (app.m_bExiting)
        return;
    for (CMainFrame* frame : app.m_frames.Frames())
        if (CQuorNoteDoc* document = frame->GetActiveDocument())
            document->SetModifiedFlag(FALSE);
}
