/*
 * Keeps borrowed observer pointers and calls them in attach order under one lock. Each running
 * NotifyObservers lists the address of its position in walks, and Detach corrects those positions,
 * so the list can change in the middle of a walk.
 */
#include "canvas/document/Subject.h"

#include "canvas/document/Observer.h"

#include <algorithm>

Subject::Subject()
    : observerLock(std::make_unique<CriticalSection>())
{
}

Subject::~Subject()
{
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
    if (found == observers.end())
        return;
    size_t removed = size_t(found - observers.begin());
    observers.erase(found);
    // With next at 2, removing entry 0 or 1 moves it to 1; removing entry 2 or a later one leaves
    // it alone.
    for (size_t* next : walks) {
        if (removed < *next)
            --*next;
    }
}

void Subject::NotifyObservers(void* data)
{
    CriticalSectionGuard guard(*observerLock);
    size_t next = 0;
    walks.push_back(&next);
    while (next < observers.size()) {
        // Advanced before the call, so an observer that detaches itself counts as passed and its
        // successor is not skipped.
        Observer* observer = observers[next++];
        if (data)
            observer->getSubjectDidChanged(this, data);
        else
            observer->getSubjectDidChanged(this);
    }
    walks.pop_back();
}
