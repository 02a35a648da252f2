#pragma once
// A page's classroom-response settings; copied member by member, the page's thumbnail with
// them (each table owns its own, so a copy outlives the original's).

#include <QString>
#include <cstdint>

namespace paint {
class Bitmap;
}

class VotingTable {
public:
    VotingTable();
    VotingTable(const VotingTable& other);
    VotingTable& operator=(const VotingTable& other);
    ~VotingTable();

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
    paint::Bitmap* snapshot = nullptr; // owned; replaced with SetSnapshot
    // Takes the picture (null: none), deleting the one held.
    void SetSnapshot(paint::Bitmap* picture);
    QString startTime; // "%04d%02d%02d%02d%02d%02d", local time
};
