#pragma once
// What the vote status panel asks of the program: the vote page, the engine, the class
// database, the picture of the page a stop keeps. UI thread.

#include <QString>

class Canvas;
class CManagementDB;
class CVoteTool;

class VoteStatusHost {
public:
    virtual ~VoteStatusHost() = default;

    // The page of the running vote; null once the vote ended without keeping it.
    virtual Canvas* VotePage() = 0;
    // The vote ends without keeping its result: its page's graphics and undo are free again.
    virtual void ForgetVotePage() = 0;
    virtual CVoteTool& VoteTool() = 0;
    // Null while no class database is open.
    virtual CManagementDB* Classes() = 0;
    // The page drawn at its own size, saved as a JPEG file at path: false when it could not be.
    virtual bool SavePagePicture(Canvas& page, const QString& path) = 0;
    // Where a stop's page pictures go (Documents/boardapp/Management/VoteQuizImage).
    virtual QString PictureFolder() = 0;
};
