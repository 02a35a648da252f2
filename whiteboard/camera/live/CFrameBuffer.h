#pragma once
// The whiteboard's frame buffer: the shared 24-bit frame buffer with two fields of its own.

#include "framebuffer/ZynFrameBuffer.h"

class CFrameBuffer : public ZynFrameBuffer {
public:
    CFrameBuffer();
    ~CFrameBuffer() override;

    int m_reserved1 = 0;
    int m_reserved2 = 0;
};
