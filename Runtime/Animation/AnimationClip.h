#pragma once
// Motions and animation clips: keyframed animation of transforms (by path below the animated
// object), of float properties and of object references, with the clip's events, sample rate, wrap
// mode and bounds; beside them the pre-built muscle clip and binding constant the animator samples.
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/ObjectModel/UserList.h"

namespace animcore
{
namespace animation
{
struct ClipMuscleConstant;
}
} // namespace animcore

class AnimationState;

// The abstract base of everything an animator state can play; it keeps the objects that use it.
class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject, ClassID_Motion)
public:
    explicit Motion(int memLabel);
    ~Motion() override;
    void CleanupBeforeDestroy() override;

    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    // Links the other object's user list and this motion's both ways.
    virtual void AddUser(UserList& user);

    void NotifyUsers(const MessageDescriptor& message);
    UserList& GetUserList() { return m_Users; }

protected:
    UserList m_Users;
};

struct CompressedAnimationCurve;

// What the values of the muscle clip drive.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};

    DECLARE_SERIALIZE(AnimationClipBindingConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Intrusive links of the legacy states that play a clip.
struct AnimationStateListNode
{
    AnimationStateListNode* prev = nullptr;
    AnimationStateListNode* next = nullptr;
    AnimationState* state = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
};

struct AnimationStateList
{
    AnimationStateListNode head; // head.next is the first state; an empty list points to itself
    AnimationStateList() { head.prev = head.next = &head; }
    void PushBack(AnimationStateListNode& node);
    bool Empty() const { return head.next == &head; }
};

class AnimationClip;
// Called with (clip, its legacy states) after the clip changed and with (null, states) when it goes.
typedef void (*ClipChangedHook)(AnimationClip* clip, AnimationStateList& states);
void SetClipChangedHook(ClipChangedHook hook);
ClipChangedHook GetClipChangedHook();

class AnimationClip : public Motion
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AnimationClip, Motion, ClassID_AnimationClip)

    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<PPtrCurve> PPtrCurves;
    typedef std::vector<AnimationEvent> Events;

    static constexpr int kVersion = 6;
    // Compressed clips leave their compressed rotations out of what is written.
    static constexpr uint32_t kTransferNoCompressedRotations = 0x2000000;

    ~AnimationClip() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override {}
    void SetName(const char* name) override;

    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }
    // A new array holding this clip's instance ID.
    virtual dynamic_array<int32_t> CollectClips();

    // (start, stop) of the curves, object-reference curves and events; (0, 1) when there is nothing.
    std::pair<float, float> GetRange();
    float GetLength();
    // Null without a muscle clip or when it only holds defaults (stored size 0).
    animcore::animation::ClipMuscleConstant* GetMuscleClip() const;
    animcore::animation::ClipMuscleConstant* GetMuscleClipConstant() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    void ClearCurves();
    void ResetMuscleData(bool dropMuscleClip);
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& out);
    // Appends the source's rotation, position, scale and float curves cut to [first, last] (sorted),
    // shifted to start at 0, with a loop frame one sample after the range when asked.
    static void CopyTimeRange(AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float firstTime, float lastTime);
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    AnimationStateList& GetLegacyStates() { return m_AnimationStates; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }

    // Marks the range stale, tells the users and the legacy states.
    void ClipWasModified();

private:
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferBindingConstant(TransferFunction& transfer);
    void ConvertOldMotionCurves();
    void AppendBindingsFromValueArray();
    void EnsureMuscleClip();

    memory::ChainedAllocator m_Allocator;
    AnimationStateList m_AnimationStates;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    bool m_Legacy;
    animcore::animation::ClipMuscleConstant* m_MuscleClip;
    uint32_t m_MuscleClipSize;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

void RegisterAnimationClipClasses();
