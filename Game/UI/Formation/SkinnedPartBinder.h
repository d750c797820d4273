#pragma once
// A character put together from a skinned part: new bone objects named and parented as the part
// lists them, a skinned mesh on those bones, an animator with its controller, the material (a
// copy) showing the texture, and optionally a prefab clone attached to one bone.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
class SkinnedPartAsset;

#define GAME_SKELETON_DESCRIPTION_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::Transform>, root, Public)                                         \
    F(System::Ref<ZorvoEngine::Transform>, rootBone, Public)

// What a built character's skeleton is: its root and its root bone.
class SkeletonDescription final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(SkeletonDescription, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SKELETON_DESCRIPTION_FIELDS)

public:
    // The root's transform and its descendant of the root-bone name (null without one).
    void SetRoot(const System::Ref<ZorvoEngine::GameObject>& rootObject);
};

#define GAME_PART_ATTACHMENT_FIELDS(F) F(System::Ref<ZorvoEngine::GameObject>, prefab, Public)

// An attachment for SkinnedPartBinder::Build: its object's name names the bone, the prefab is
// cloned onto it.
class PartAttachment final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(PartAttachment, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_PART_ATTACHMENT_FIELDS)
};

struct SkinnedPartBinder
{
    static constexpr const char* kRootName = "SkinnedPartRoot";
    static constexpr const char* kMeshName = "SkinnedPartMesh";
    static constexpr const char* kRootBoneName = "Bip001";

    // Warns about each missing input and goes on; a missing part, mesh or material fails with the
    // null-reference error where it is used, two bones of one name with the duplicate-key error.
    // Returns the new root.
    static System::Ref<ZorvoEngine::GameObject> Build(const System::Ref<SkinnedPartAsset>& skin,
                                                      const System::Ref<ZorvoEngine::Texture>& texture,
                                                      const System::Ref<ZorvoEngine::RuntimeAnimatorController>& controller,
                                                      const System::Ref<ZorvoEngine::Material>& material,
                                                      const System::Ref<PartAttachment>& attachment);
};
} // namespace Game
