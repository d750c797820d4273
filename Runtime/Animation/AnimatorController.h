#pragma once
// Controller assets: the abstract base an animator plays, and the authored controller that holds
// its whole constant (layers, state machines, blend trees, parameters) in a chain of blocks of its
// own, with the names behind the constant's hashes, its clips and its state machine behaviours.
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/ObjectModel/UserList.h"
#include "Runtime/Utilities/EngineString.h"

namespace animcore
{
namespace animation
{
struct ControllerConstant;
}
} // namespace animcore
class AnimationClip;
struct AnimationSetBindings;

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;
    bool operator<(const StateKey& o) const { return m_StateID != o.m_StateID ? m_StateID < o.m_StateID : m_LayerIndex < o.m_LayerIndex; }
    bool operator==(const StateKey& o) const { return m_StateID == o.m_StateID && m_LayerIndex == o.m_LayerIndex; }
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(StateKey)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(StateRange)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateMachineBehaviourVectorDescription
{
    // Kept in the order read; sorted by key for the dispatch's binary search.
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{kMemDynamicArray};
    DECLARE_SERIALIZE(StateMachineBehaviourVectorDescription)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The behaviours' index range of a state in a layer; false when it has none.
    bool FindRange(StateKey key, StateRange& range) const;
};

// One clip replaced by another in an override controller (instance IDs at run time).
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;
    DECLARE_SERIALIZE(AnimationClipOverride)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};
typedef dynamic_array<AnimationClipOverride> AnimationClipOverrides;

class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, ClassID_RuntimeAnimatorController)
public:
    explicit RuntimeAnimatorController(int memLabel);
    ~RuntimeAnimatorController() override;
    void CleanupBeforeDestroy() override;

    virtual animcore::animation::ControllerConstant* GetControllerConstant() = 0;
    // Changes whenever the constant is replaced or read again, also when the new one takes the old
    // one's address: what was built for a constant is rebuilt when this differs.
    virtual uint64_t GetControllerConstantSerial() { return 0; }
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() = 0;
    virtual EngineString StringFromID(uint32_t id) const = 0;
    virtual dynamic_array<int32_t>& GetStateMachineBehaviours() = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    // The replacement list of an override controller; null for others.
    virtual const AnimationClipOverrides* GetClipOverrides() { return nullptr; }
    // Links every clip of the controller with the dependency list, so their changes reach it.
    virtual void RegisterClipDependencies();
    virtual dynamic_array<PPtr<AnimationClip>> CollectAnimationClips() = 0;

    void SendToUsers(const MessageDescriptor& message) { m_Users.SendMessage(message); }
    UserList& GetUserList() { return m_Users; }
    UserList& GetDependencyList() { return m_Dependencies; }

protected:
    UserList m_Users;
    UserList m_Dependencies;
};

class AnimatorController : public RuntimeAnimatorController
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, ClassID_AnimatorController)

    static constexpr int kVersion = 5;
    ~AnimatorController() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override {}

    animcore::animation::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    uint64_t GetControllerConstantSerial() override { return m_ConstantSerial; }
    // Built at PostLoad and again on first use after a clip changed; null without a constant.
    AnimationSetBindings* GetAnimationSetBindings() override;
    dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() override { return m_AnimationClips; }
    EngineString StringFromID(uint32_t id) const override;
    dynamic_array<int32_t>& GetStateMachineBehaviours() override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return m_Description; }
    dynamic_array<PPtr<AnimationClip>> CollectAnimationClips() override;

    std::map<uint32_t, EngineString>& GetTOS() { return m_TOS; }
    // The behaviours of each state, to fill (kept sorted by key, as stored).
    StateMachineBehaviourVectorDescription& GetDescription() { return m_Description; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    // Replaces the constant with a copy of one (one block; the stored size its byte size).
    void SetControllerConstant(animcore::animation::ControllerConstant& constant);
    void ReleaseRuntimeData();
    // A clip changed or went: the bindings are dropped (rebuilt on use) and the users told.
    void ClipsChanged();

private:
    void BuildBindings();
    void ReleaseBindings();
    // Tells the users, then frees the constant and its bindings; the replacement (a constant's
    // bytes), when given, is in place before they go.
    void DropConstant(const void* replacement = nullptr, size_t replacementSize = 0);

    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{kMemDynamicArray};
    memory::ChainedAllocator m_Allocator;
    memory::AnimationAllocator m_BindingAllocator;
    void NextConstantSerial();

    animcore::animation::ControllerConstant* m_Controller;
    uint64_t m_ConstantSerial = 0;
    AnimationSetBindings* m_Bindings = nullptr;
    uint32_t m_ControllerSize;
    std::map<uint32_t, EngineString> m_TOS;
    StateMachineBehaviourVectorDescription m_Description;
    dynamic_array<int32_t> m_StateMachineBehaviours{kMemDynamicArray};
};

// The animator controller that a controller finally plays: itself, or for an override controller the
// one it overrides (followed through nested overrides); null for an override without a controller.
RuntimeAnimatorController* GetUnderlyingController(RuntimeAnimatorController* controller);

void RegisterAnimatorControllerClasses();
void RegisterAnimatorOverrideControllerClass();
