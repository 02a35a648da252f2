/*
 * Both notices do nothing by default, so an observer overrides only the forms it needs.
 */
#include "canvas/document/Observer.h"

void Observer::getSubjectDidChanged(const Subject*) { }

void Observer::getSubjectDidChanged(const Subject*, void*) { }
