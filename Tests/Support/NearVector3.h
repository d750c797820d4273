#pragma once
// Two script-side vectors alike to within 1e-4 in each coordinate.

#include <gtest/gtest.h>

#include "ScriptingAPI/Math/MathTypes.h"

inline void ExpectNear(ZorvoEngine::Vector3 a, ZorvoEngine::Vector3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
