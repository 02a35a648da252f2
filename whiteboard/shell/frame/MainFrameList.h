#pragma once
// The open main frames in creation order; the program keeps at most 50 open. The
// application object holds the one list.

#include <cstddef>
#include <vector>

class CMainFrame;

class MainFrameList {
public:
    static constexpr size_t kMaxFrames = 50;

    bool IsFull() const { return frames_.size() >= kMaxFrames; }
    void Add(CMainFrame* frame) { frames_.push_back(frame); }
    void Remove(CMainFrame* frame);
    const std::vector<CMainFrame*>& Frames() const { return frames_; }

private:
    std::vector<CMainFrame*> frames_;
};
