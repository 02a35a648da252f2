#pragma once
// A media sink: it renders the decoded samples of one stream that the Windows Media reader
// (CWMReader) hands it. The reader gives the stream's format once (SetInputFormat, while it
// opens a file), opens the sink each time playback starts, and calls Play for every sample,
// possibly on the reader's own thread; a sink keeps nothing of a sample after Play returns.
// The base refuses every format and sample and accepts everything else, with nothing pending.
// Results: 1 = success or true, 0 = failure or false.

#include "platform/base/WinTypes.h"

#include <cstdint>

class CLxPlayer {
public:
    virtual ~CLxPlayer() = default;
    virtual int SetInputFormat(const BYTE* format, int32_t length);
    virtual int Open();
    virtual int Close();
    virtual int Play(const BYTE* sample, uint32_t length, uint64_t time);
    virtual int Pause();
    virtual int Resume();
    virtual int Stop();
    virtual int HasPending();
    virtual int FlushPending();
};
