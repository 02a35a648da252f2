/*
 * Keeps a list of observers without duplicates and calls each of them on a change. One lock covers
 * attaching, detaching and notifying, so another thread cannot alter the list during a
 * notification.
 */
#include "canvas/Subject.h"

#include "canvas/Observer.h"

#include <algorithm>

Subject::Subject()
    : observerLock(std::make_unique<CriticalSection>())
{
}

Subject::~Subject()
{
    // Only the pointers are dropped; the observers themselves are not deleted here.
    observerLock.reset();
    observers.clear();
}

void Subject::Attach(Observer* observer)
{
    CriticalSectionGuard guard(*observerLock);
    if (std::find(observers.begin(), observers.end(), observer) != observers.end())
        return;
    observers.push_back(observer);
}

void Subject::Detach(Observer* observer)
{
    CriticalSectionGuard guard(*observerLock);
    auto found = std::find(observers.begin(), observers.end(), observer);
    if (found != observers.end())
        observers.erase(found);
}

void Subject::NotifyObservers(void* data)
{
    CriticalSectionGuard guard(*observerLock);
    for (Observer* observer : observers) {
        // Null data selects the overload without a data argument.
        if (data)
            observer->getSubjectDidChanged(this, data);
        else
            observer->getSubjectDidChanged(this);
    }
}
