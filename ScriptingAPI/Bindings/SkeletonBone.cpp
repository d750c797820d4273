#include "ScriptingAPI/Bindings/SkeletonBone.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
ZORVO_DEFINE_ENGINE_VALUE_TYPE(SkeletonBone)
{
    b.AddField("name", offsetof(SkeletonBone, name), System::TypeRefOf<System::Ref<System::String>>(), System::kFieldPublic);
    b.AddField("position", offsetof(SkeletonBone, position), System::TypeRefOf<Vector3>(), System::kFieldPublic);
    b.AddField("rotation", offsetof(SkeletonBone, rotation), System::TypeRefOf<Quaternion>(), System::kFieldPublic);
    b.AddField("scale", offsetof(SkeletonBone, scale), System::TypeRefOf<Vector3>(), System::kFieldPublic);
    b.AddField("transformModified", offsetof(SkeletonBone, transformModified), System::TypeRefOf<int32_t>(),
               System::kFieldPublic);
}
} // namespace ZorvoEngine
