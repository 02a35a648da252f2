#pragma once
// What the still-image grabber calls with each still: the sample's time and its bytes.

class SampleGrabberCallback {
public:
    virtual long SampleCB(double sampleTime, void* sample) = 0;
    virtual long BufferCB(double sampleTime, unsigned char* buffer, long length) = 0;

protected:
    ~SampleGrabberCallback() = default;
};
