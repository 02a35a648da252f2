#pragma once
// The player of a graphic's embedded sound, as the graphics see it: the tree stops and frees a
// playing sound when a graphic leaves the page. Results are 0 on success.

class CSoundPlay {
public:
    virtual ~CSoundPlay() = default;
    virtual long Stop() = 0;
    virtual long Exit() = 0;
    virtual long IsPlaying() = 0;
};
