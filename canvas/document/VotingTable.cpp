/*
 * Sets the default texts of a voting page and lets its thumbnail be copied like a value: copyOf
 * clones the whole bitmap in its own pixel format, and the snapshot deletes what it holds.
 */
#include "canvas/document/VotingTable.h"

#include "platform/paint/Bitmap.h"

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

VotingSnapshot::VotingSnapshot(const VotingSnapshot& other)
    : picture_(copyOf(other.picture_))
{
}

VotingSnapshot& VotingSnapshot::operator=(const VotingSnapshot& other)
{
    // The clone is finished before reset deletes the old picture.
    if (this != &other)
        reset(copyOf(other.picture_));
    return *this;
}

VotingSnapshot::~VotingSnapshot()
{
    delete picture_;
}

void VotingSnapshot::reset(paint::Bitmap* picture)
{
    // Handing back the picture already held must not delete it, or picture_ would dangle.
    if (picture == picture_)
        return;
    delete picture_;
    picture_ = picture;
}
