#pragma once
// A controller that plays another controller's layers, state machines and parameters with some of
// its clips replaced: structure is forwarded, the effective clip list and the bindings built from it
// are its own.
#include "Runtime/Animation/AnimatorController.h"

class AnimatorOverrideController : public RuntimeAnimatorController
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, ClassID_AnimatorOverrideController)

    // Nested overrides followed further than this count as no controller.
    static constexpr int kMaxOverrideDepth = 32;

    ~AnimatorOverrideController() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override {}

    animcore::animation::ControllerConstant* GetControllerConstant() override;
    uint64_t GetControllerConstantSerial() override;
    AnimationSetBindings* GetAnimationSetBindings() override;
    dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() override;
    EngineString StringFromID(uint32_t id) const override;
    dynamic_array<int32_t>& GetStateMachineBehaviours() override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    const AnimationClipOverrides* GetClipOverrides() override { return &m_Clips; }
    dynamic_array<PPtr<AnimationClip>> CollectAnimationClips() override;

    void BuildBindings();
    void ReleaseBindings();
    // The overridden controller (null when missing, or when the chain loops or runs too deep).
    RuntimeAnimatorController* GetController() const;
    // The stored reference as it is, resolved but not followed.
    RuntimeAnimatorController* GetControllerReference() const { return m_Controller; }
    void SetController(RuntimeAnimatorController* controller);
    AnimationClipOverrides& GetClips() { return m_Clips; }
    void ControllerChanged();

private:
    PPtr<RuntimeAnimatorController> m_Controller;
    AnimationClipOverrides m_Clips{kMemDynamicArray};
    AnimationSetBindings* m_Bindings = nullptr;
    memory::AnimationAllocator m_BindingAllocator;
    dynamic_array<PPtr<AnimationClip>> m_ClipList{kMemDynamicArray};
};

void RegisterAnimatorOverrideControllerClass();
