#include "canvas/document/VotingTable.h"

#include "platform/paint/Bitmap.h"

#include <algorithm>
#include <iterator>

VotingTable::VotingTable()
    : question(QStringLiteral("Question"))
{
    for (QString& answer : answers)
        answer = QStringLiteral("Answer");
}

namespace {

paint::Bitmap* copyOf(const paint::Bitmap* picture)
{
    if (!picture)
        return nullptr;
    return picture
        ->Clone(
            paint::Rect(0, 0, int(picture->GetWidth()), int(picture->GetHeight())), picture->GetPixelFormat())
        .release();
}

} // namespace

VotingTable::VotingTable(const VotingTable& other)
    : kind(other.kind)
    , singleAnswer(other.singleAnswer)
    , hasAnswer(other.hasAnswer)
    , choiceNumberType(other.choiceNumberType)
    , showNames(other.showNames)
    , needCountdown(other.needCountdown)
    , question(other.question)
    , choiceCount(other.choiceCount)
    , countdownIndicatorType(other.countdownIndicatorType)
    , responseCounterType(other.responseCounterType)
    , points(other.points)
    , snapshot(copyOf(other.snapshot))
    , startTime(other.startTime)
{
    std::copy(std::begin(other.answers), std::end(other.answers), std::begin(answers));
    std::copy(std::begin(other.correctAnswers), std::end(other.correctAnswers), std::begin(correctAnswers));
}

VotingTable& VotingTable::operator=(const VotingTable& other)
{
    if (this == &other)
        return *this;
    VotingTable copy(other);
    std::swap(snapshot, copy.snapshot);
    kind = other.kind;
    singleAnswer = other.singleAnswer;
    hasAnswer = other.hasAnswer;
    choiceNumberType = other.choiceNumberType;
    showNames = other.showNames;
    needCountdown = other.needCountdown;
    question = other.question;
    std::copy(std::begin(other.answers), std::end(other.answers), std::begin(answers));
    choiceCount = other.choiceCount;
    countdownIndicatorType = other.countdownIndicatorType;
    responseCounterType = other.responseCounterType;
    std::copy(std::begin(other.correctAnswers), std::end(other.correctAnswers), std::begin(correctAnswers));
    points = other.points;
    startTime = other.startTime;
    return *this;
}

VotingTable::~VotingTable()
{
    delete snapshot;
}

void VotingTable::SetSnapshot(paint::Bitmap* picture)
{
    if (picture == snapshot)
        return;
    delete snapshot;
    snapshot = picture;
}
