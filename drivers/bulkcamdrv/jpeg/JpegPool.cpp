#include "drivers/bulkcamdrv/jpeg/JpegPool.h"

#include <cstdlib>

void* JpegPoolAllocate(size_t bytes)
{
    return std::calloc(1, bytes);
}

void JpegPoolFree(void* block)
{
    std::free(block);
}
