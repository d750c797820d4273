#pragma once
// The legacy animation component: owns one state per legacy clip, advances them every frame, blends
// their curves by weight and layer and writes the result into the transforms and properties the
// clips animate below its game object. Plays, cross-fades and queues clips by name, samples without
// advancing, rewinds, adds clips at run time, culls by the visibility of its renderers and can run
// in the fixed step instead of the frame.
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

enum AnimationPlayMode
{
    kStopSameLayer = 0,
    kPlayQueuedMode = 1,
    kStopAll = 4,
};

enum AnimationCullingType
{
    kCullingAlwaysAnimate = 0,
    kCullingBasedOnRenderers = 1,
};

// Membership in one of the two update lists.
struct AnimationListNode
{
    AnimationListNode* prev = nullptr;
    AnimationListNode* next = nullptr;
    class Animation* owner = nullptr;
    bool IsLinked() const { return prev != nullptr; }
};

class Animation : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Animation, Behaviour, ClassID_Animation)

    typedef std::vector<AnimationState*> States;
    struct QueuedAnimation
    {
        int32_t mode;
        int32_t reserved;
        float fadeLength;
        AnimationState* state;
    };
    enum Dirty
    {
        kRebindDirtyMask = 1,
        kLayersDirtyMask = 2,
    };
    static constexpr int kMaxActiveStates = 32;

    ~Animation() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void EnsureStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* FindStateByClip(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index) { return m_States[size_t(index)]; }
    const States& GetStates() const { return m_States; }

    bool Play(const std::string& name, int playMode);
    void PlayState(AnimationState& state, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFadeState(AnimationState& target, int playMode, bool clearQueue, float fadeLength);
    AnimationState* QueueState(AnimationState& state, bool playNow, int playMode, float fadeLength);
    AnimationState* PlayQueued(const std::string& name, int queueMode, int playMode);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    void Stop();
    void Rewind(const std::string& name);
    void Sample();
    bool IsPlaying();
    void AddClip(AnimationClip* clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void UpdateAnimation(double time);
    void SyncLayer(int layer);
    void AddSyncLayer(int layer) { m_SyncLayers.push_back(layer); }

    // Serialized settings.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetAnimatePhysics(bool physics);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetCullingType(int type);
    int GetCullingType() const { return m_CullingType; }
    bool IsVisible() const { return m_Visible; }
    bool IsInUpdateList() const { return m_ListNode.IsLinked(); }

    const dynamic_array<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }

    static void InitializeClass();
    static void CleanupClass();
    // The update of the frame or, inside a fixed step, of the components that animate physics.
    static void UpdateAnimations();

private:
    friend struct AnimationUpdateLists;
    void SampleAndBlend();
    void RebuildBindings();
    void SortStates();
    void BlendGeneral();
    // The same result with the active states' masks: weights recomputed only where the mask changes.
    void BlendMasked();
    void BlendAdditive();
    // The contributing states in list order (at most 32); false when some were left unexamined.
    bool UpdateActiveStates();
    // One bound curve from the flagged states and their weights; false when none contributed.
    bool WriteBlended(size_t curve, const std::vector<char>& candidate, const std::vector<float>& weights, Object*& pendingOwner);
    void ReleaseBindings();
    bool ValidateBoundTargets();
    // Bound targets are watched for their destruction instead of being looked up every frame.
    void WatchBoundTargets();
    void UnwatchBoundTargets();
    static void BoundTargetEvent(void* userData, Object* object, int eventKind);
    bool ProcessQueue();
    float RemainingTime(int layer, bool allLayers);
    void DestroyState(size_t index);
    AnimationState* NewState(AnimationClip* clip, const std::string& name);
    void CollectRenderers();
    void ClearRenderers();
    void RecomputeVisibility();
    void SetVisible(bool visible);
    static void RendererEvent(void* userData, Object* sender, int kind);
    void ReportNotAttached(const AnimationState& state);
    void ReportNotFound(const std::string& name) const;
    // True for a legacy clip; another one is warned about (only legacy clips play here).
    bool IsLegacyClip(AnimationClip& clip) const;

    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int32_t m_CullingType;

    bool m_Visible;
    std::vector<Transform*> m_AnimatedTransforms;
    int m_AnimatedParts;
    std::vector<Renderer*> m_Renderers;
    dynamic_array<BoundCurve> m_BoundCurves;
    std::vector<Object*> m_WatchedTargets; // bound targets told to report their destruction
    std::vector<int> m_UnresolvedTargets;  // instance IDs bound while no object had them
    bool m_BoundTargetGone = false;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateIndex[kMaxActiveStates] = {}; // in the list
    int m_ActiveStateCount = 0;
    int32_t m_DirtyMask;
    AnimationListNode m_ListNode;
    std::vector<int> m_SyncLayers;
    std::vector<QueuedAnimation> m_Queue;
};

void RegisterAnimationClasses();
