/*
 * Defines the defaulted constructor and destructor outside the class.
 */
#include "whiteboard/camera/live/CFrameBuffer.h"

CFrameBuffer::CFrameBuffer() = default;

CFrameBuffer::~CFrameBuffer() = default;
