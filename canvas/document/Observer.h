#pragma once
// Told by a Subject that it changed. Observers are never deleted through this interface.

class Subject;

class Observer {
public:
    // Something in the subject changed.
    virtual void getSubjectDidChanged(const Subject* subject);
    // The subject delivers data (a camera or video frame); its meaning belongs to the subject.
    virtual void getSubjectDidChanged(const Subject* subject, void* data);

protected:
    ~Observer() = default;
};
