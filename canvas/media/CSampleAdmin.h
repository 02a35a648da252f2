#pragma once
// The pool of output samples of one Windows Media reader: made once per open and reused, so
// playback allocates nothing per sample. One lock, shared by every pool of the process, guards
// taking a sample from and returning one to a pool's list.

#include "platform/base/WinTypes.h"

#include <vector>

class CWMSample;

class CSampleAdmin {
public:
    CSampleAdmin() = default;
    ~CSampleAdmin();
    CSampleAdmin(const CSampleAdmin&) = delete;
    CSampleAdmin& operator=(const CSampleAdmin&) = delete;

    // Makes count samples of size bytes each.
    void Init(int count, DWORD size);
    // Deletes every sample in the list.
    void Uninit();

    // A free sample of at least size bytes, with a reference for the taker. Waits in 100 ms
    // steps while every sample is out; null when the pool holds no samples at all or memory
    // runs out.
    CWMSample* GetEmptySample(DWORD size);
    // A sample whose last reference went: back into the list.
    void Reuse(CWMSample* sample);

    int GetSampleCount() const { return sampleCount; }
    int GetFreeCount() const;

private:
    std::vector<CWMSample*> freeList;
    int sampleCount = 0;
};
