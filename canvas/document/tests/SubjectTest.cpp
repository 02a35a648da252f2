/*
 * Checks the list of observers a subject keeps and the way a notice walks it. The observers record
 * the calls they get, null data arriving at the one-argument form and other data at the
 * two-argument form, so the tests can count notices by form and by receiver. The last test changes
 * the list from inside a notice.
 */
#include "canvas/document/Subject.h"

#include "canvas/document/Observer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CountingObserver : public Observer {
public:
    void getSubjectDidChanged(const Subject* subject) override { plain.push_back(subject); }
    void getSubjectDidChanged(const Subject* subject, void* data) override
    {
        withData.push_back(subject);
        lastData = data;
    }
    std::vector<const Subject*> plain;
    std::vector<const Subject*> withData;
    void* lastData = nullptr;
};

TEST(Subject, AttachingTwiceNotifiesOnce)
{
    Subject subject;
    CountingObserver observer;
    subject.Attach(&observer);
    subject.Attach(&observer);
    subject.NotifyObservers(nullptr);
    EXPECT_EQ(observer.plain.size(), 1u);
    EXPECT_EQ(observer.plain[0], &subject);
}

TEST(Subject, DetachRemovesOnlyAttachedObservers)
{
    Subject subject;
    CountingObserver a, b, never;
    subject.Attach(&a);
    subject.Attach(&b);
    // Detaching an observer that was never attached must leave the list and its order unchanged.
    subject.Detach(&never);
    ASSERT_EQ(subject.observers, (std::vector<Observer*>{&a, &b}));
    subject.Detach(&a);
    EXPECT_EQ(subject.observers, (std::vector<Observer*>{&b}));
}

TEST(Subject, DataChoosesTheForm)
{
    Subject subject;
    CountingObserver observer;
    subject.Attach(&observer);
    int frame = 0;
    subject.NotifyObservers(&frame);
    EXPECT_TRUE(observer.plain.empty());
    ASSERT_EQ(observer.withData.size(), 1u);
    EXPECT_EQ(observer.lastData, &frame);
    subject.NotifyObservers(nullptr);
    EXPECT_EQ(observer.plain.size(), 1u);
    EXPECT_EQ(observer.withData.size(), 1u);
}

// Detaches itself, or another observer, while it is told of a change.
class DetachingObserver : public CountingObserver {
public:
    void getSubjectDidChanged(const Subject* subject) override
    {
        // The notice is recorded before the detach, so the counts include the one during which the
        // list changed.
        CountingObserver::getSubjectDidChanged(subject);
        subject_->Detach(victim);
    }
    Subject* subject_ = nullptr;
    Observer* victim = nullptr;
};

TEST(Subject, DetachingDuringANoticeKeepsTheWalkValid)
{
    Subject subject;
    DetachingObserver self, other;
    CountingObserver after, skipped;
    self.subject_ = other.subject_ = &subject;
    self.victim = &self;
    other.victim = &skipped;
    for (Observer* o : std::vector<Observer*>{&self, &other, &skipped, &after})
        subject.Attach(o);
    // self leaves slot 0 while it is being told, so other moves into that slot and must still get
    // its turn. other then detaches skipped before its turn comes, and after must not be missed
    // when it moves up.
    subject.NotifyObservers(nullptr);
    EXPECT_EQ(self.plain.size(), 1u);
    EXPECT_EQ(other.plain.size(), 1u);
    EXPECT_TRUE(skipped.plain.empty());
    EXPECT_EQ(after.plain.size(), 1u);
    EXPECT_EQ(subject.observers, (std::vector<Observer*>{&other, &after}));
}

} // namespace
