#pragma once
// A page's classroom-response settings; copied member by member, the page's thumbnail with
// them.

#include <QString>
#include <cstdint>

namespace paint {
class Bitmap;
}

// The page's thumbnail, owned: a copy holds a copy of its pixels, so it outlives the original.
class VotingSnapshot {
public:
    VotingSnapshot() = default;
    VotingSnapshot(const VotingSnapshot& other);
    VotingSnapshot& operator=(const VotingSnapshot& other);
    ~VotingSnapshot();
    paint::Bitmap* get() const { return picture_; }
    // Takes the picture (null: none), deleting the one held.
    void reset(paint::Bitmap* picture);

private:
    paint::Bitmap* picture_ = nullptr;
};

class VotingTable {
public:
    VotingTable();

    signed char kind = 0; // 2 marks a voting page
    int32_t singleAnswer = 0;
    int32_t hasAnswer = 1;
    int32_t choiceNumberType = 0; // 0 digits 1 to 6, else letters A to F
    int32_t showNames = 0;
    int32_t needCountdown = 1;
    QString question;
    QString answers[6];
    signed char choiceCount = 6;
    signed char countdownIndicatorType = 0;
    signed char responseCounterType = 0;
    int32_t correctAnswers[6] = {};
    int32_t points = 0;
    VotingSnapshot snapshot;
    QString startTime; // "%04d%02d%02d%02d%02d%02d", local time
};
