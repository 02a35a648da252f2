/*
 * Both notification hooks do nothing, with or without a data pointer.
 */
#include "canvas/Observer.h"

void Observer::getSubjectDidChanged(const Subject*) { }

void Observer::getSubjectDidChanged(const Subject*, void*) { }
