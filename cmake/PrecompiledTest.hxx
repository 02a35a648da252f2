// The test sources' common headers: ours for every target, and GoogleTest's.
#include "cmake/Precompiled.hxx"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
