// Reads any bytes as a stored animator controller (selector byte: bit 0x80 big endian, bit 1 a
// humanoid avatar on the animator, bit 2 the animator's physics update mode), gives it the sample
// clips and plays it on an animator for 30 frames of parameters, triggers and state jumps taken
// from the rest of the bytes; every animated transform must stay finite.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/Animation/AnimationFuzzShared.h"

namespace
{
void RequireFinite(const Transform& t)
{
    const Vector3f p = t.GetPosition();
    const Quaternionf q = t.GetRotation();
    if (!std::isfinite(p.x + p.y + p.z) || !std::isfinite(q.x + q.y + q.z + q.w))
    {
        std::fprintf(stderr, "transform %s is not finite\n", t.GetName());
        std::abort();
    }
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        RequireFinite(t.GetChild(i));
}

using AnimationFuzz::Child;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationFuzz::HarnessInput in;
    if (!AnimationFuzz::OpenInput(data, size, in))
        return 0;
    const uint8_t selector = in.selector;
    AnimationFuzz::Content& content = AnimationFuzz::GetContent();

    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    AnimationFuzz::ReadStored(*controller, in.Swapped(), in.stored, in.storedSize);
    // Whatever clips it named, it plays the sample ones.
    controller->GetAnimationClips().clear();
    for (AnimationClip* clip : content.clips)
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    controller->PostLoad(0);

    Avatar* avatar = nullptr;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Root", "Transform", "Animator", nullptr);
    Transform& root = *static_cast<Transform*>(go->GetTransform());
    Child("Lower", *Child("Upper", root));
    Animator& animator = *static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
    if (selector & 1)
    {
        avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
        const std::vector<uint8_t>& bytes = content.avatarBytes;
        AnimationFuzz::ReadStored(*avatar, false, bytes.data(), bytes.size());
        avatar->PostLoad(0);
        animator.SetAvatar(avatar);
    }
    if (selector & 2)
        animator.SetUpdateMode(kAnimatorUpdateAnimatePhysics);
    animator.SetRuntimeAnimatorController(controller);

    // The parameters it has, by ID; each frame acts on two bytes.
    std::vector<uint32_t> ids;
    if (const animcore::animation::ControllerConstant* constant = controller->GetControllerConstant())
        if (!constant->m_Values.IsNull())
            for (uint32_t i = 0; i < constant->m_Values->m_Count; ++i)
                ids.push_back(constant->m_Values->m_ValueArray[i].m_ID);
    for (int frame = 0; frame < 30; ++frame)
    {
        const uint8_t op = frame * 2 < int(size) ? data[frame * 2] : 0;
        const uint8_t value = frame * 2 + 1 < int(size) ? data[frame * 2 + 1] : 0;
        const uint32_t id = ids.empty() ? value : ids[value % ids.size()];
        switch (op % 10)
        {
            case 1: animator.SetFloat(id, (float(value) - 128) / 16); break;
            case 2: animator.SetBool(id, (value & 1) != 0); break;
            case 3: animator.SetTrigger(id); break;
            case 4: animator.ResetTrigger(id); break;
            case 5: animator.SetInteger(id, int32_t(value) - 128); break;
            case 6:
            {
                const uint32_t states[3] = {animcore::AnimationNameHash("Idle"), animcore::AnimationNameHash("Base Layer.Move"), id};
                animator.GotoState(int(value % 3) - 1, states[value % 3], float(value) / 64 - 1, float(op >> 4) / 8);
                break;
            }
            case 7: animator.SetSpeed(float(value) / 32 - 1); break;
            case 8: animator.SetLayerWeight(int(value % 3), float(op >> 4) / 15); break;
            case 9: animator.StopPlayback(); break;
            default: break;
        }
        AnimationFuzz::Frame(op & 0x80 ? 0.0 : 1.0 / 30.0);
        RequireFinite(root);
    }
    DestroyObjectChecked(go);
    DestroyObjectChecked(controller);
    if (avatar != nullptr)
        DestroyObjectChecked(avatar);
    return 0;
}
