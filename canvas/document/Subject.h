#pragma once
// A locked list of observers that are told of changes. The subject owns none of them.

#include "platform/base/CriticalSection.h"

#include <memory>
#include <vector>

class Observer;

class Subject {
public:
    Subject();
    ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Appends the observer unless it is attached already.
    void Attach(Observer* observer);
    // Removes the first entry equal to the observer; an absent one is ignored. An observer may
    // detach itself (or another) while it is notified; the walk goes on with the next one.
    void Detach(Observer* observer);
    // Calls each observer in attach order: the data form when data is set, else the plain one.
    // The list lock is held for the whole walk, so observers must only record or post.
    void NotifyObservers(void* data);

    std::vector<Observer*> observers;
    std::unique_ptr<CriticalSection> observerLock;

private:
    // Positions of the walks in progress (a notice may be sent from inside another).
    std::vector<size_t*> walks;
};
