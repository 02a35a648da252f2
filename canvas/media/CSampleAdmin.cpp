/*
 * Lends sample buffers to a media reader and takes them back. GetEmptySample removes a sample from
 * the front of the list and adds the taker's reference; the sample's last Release leads to Reuse,
 * which puts it at the back. Uninit deletes what is in the list, so samples must be back before it
 * runs.
 */
#include "canvas/media/CSampleAdmin.h"

#include "canvas/media/CWMSample.h"
#include "platform/base/CriticalSection.h"

#include <chrono>
#include <thread>

namespace {

CriticalSection& PoolLock()
{
    static CriticalSection lock;
    return lock;
}

} // namespace

CSampleAdmin::~CSampleAdmin()
{
    Uninit();
}

void CSampleAdmin::Init(int count, DWORD size)
{
    CriticalSectionGuard guard(PoolLock());
    sampleCount = count;
    for (int i = 0; i < count; ++i)
        freeList.push_back(new CWMSample(this, size));
}

void CSampleAdmin::Uninit()
{
    CriticalSectionGuard guard(PoolLock());
    for (CWMSample* sample : freeList)
        delete sample;
    freeList.clear();
    sampleCount = 0;
}

CWMSample* CSampleAdmin::GetEmptySample(DWORD size)
{
    for (;;) {
        {
            CriticalSectionGuard guard(PoolLock());
            // An empty pool would never get a sample back.
            if (sampleCount == 0)
                return nullptr;
            if (!freeList.empty()) {
                CWMSample* sample = freeList.front();
                freeList.erase(freeList.begin());
                if (!sample->EnsureCapacity(size)) {
                    // The sample goes back, or the pool would shrink with each failed allocation.
                    freeList.push_back(sample);
                    return nullptr;
                }
                sample->AddRef();
                return sample;
            }
        }
        // The guard's scope has ended, so Reuse can take the lock while this thread sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void CSampleAdmin::Reuse(CWMSample* sample)
{
    CriticalSectionGuard guard(PoolLock());
    freeList.push_back(sample);
}

int CSampleAdmin::GetFreeCount() const
{
    CriticalSectionGuard guard(PoolLock());
    return int(freeList.size());
}
