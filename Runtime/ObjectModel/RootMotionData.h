#pragma once
// The record "OnAnimatorMoveBuiltin" carries: the animator's root motion of the step, which a
// component that moves the object physically takes over (and marks as applied).
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};
