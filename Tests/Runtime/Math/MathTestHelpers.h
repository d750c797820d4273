#pragma once

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], tolerance) << "element " << i;
}

// Same rotation: q and -q are equal rotations.
inline void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance = 1e-5f)
{
    const float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
}
