#pragma once
// One bone of a skeleton as script code describes a pose: the transform's name and its placement
// local to the parent.
#include <cstdint>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
struct SkeletonBone
{
    ZORVO_VALUE_TYPE(SkeletonBone)
    System::Ref<System::String> name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};
} // namespace ZorvoEngine
