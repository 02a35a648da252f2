/*
 * Wraps the kernel pool calls so that blocks start zeroed and are freed under the tag they were
 * allocated with.
 */
#include "drivers/bulkcamdrv/jpeg/JpegPool.h"

#include "platform/wdm/Pool.h"

#include <cstring>

void* JpegPoolAllocate(size_t bytes)
{
    void* block = ExAllocatePoolWithTag(NonPagedPool, bytes, kJpegPoolTag);
    if (block != nullptr)
        std::memset(block, 0, bytes); // pool is not zeroed
    return block;
}

void JpegPoolFree(void* block)
{
    if (block != nullptr)
        ExFreePoolWithTag(block, kJpegPoolTag);
}
