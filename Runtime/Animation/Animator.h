#pragma once
// The Animator component: plays an animator controller on its game object's hierarchy. It binds the
// avatar (an empty one is made up when none is set), the controller's binding set and the transforms
// and fields below it, owns the controller playable and runs it as the root of its own player graph.
// The director manager calls its two passes every frame (or fixed step): the state machines, events
// and root motion, then the writes of the evaluated pose. It culls by the visibility of the renderers
// below it and answers the parameter, state and speed requests of scripts.
#include <cstdint>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/ObjectModel/UserList.h"
#include "Runtime/Threads/JobQueue.h"

class Avatar;
class Transform;
class Renderer;
class RuntimeAnimatorController;
class AnimatorControllerPlayable;
struct AnimationSetBindings;
struct AnimatorGenericBindings;
struct AvatarBindings;
namespace animcore
{
namespace animation
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarWorkspace;
struct AvatarOutput;
} // namespace animation
namespace skeleton
{
struct SkeletonPose;
}
} // namespace animcore

enum AnimatorCullingMode
{
    kAnimatorCullAlwaysAnimate = 0,
    kAnimatorCullUpdateTransforms = 1,
    kAnimatorCullCompletely = 2,
};

enum AnimatorUpdateMode
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

// Added to the controller playable's parameter result bits.
constexpr int kParameterNoControllerPlayable = 64;

class Animator : public DirectorPlayer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Animator, DirectorPlayer, ClassID_Animator)

    static constexpr int kVersion = 3;
    // In-callback flags.
    static constexpr uint32_t kInRootMotionStep = 2;
    static constexpr uint32_t kInIKPass = 4;

    ~Animator() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override {}
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    void FixedUpdate() override {}
    void AddToManager() override;
    void RemoveFromManager() override;
    void CollectPhaseCallbacks(PhaseCallbackList& callbacks) override;
    void OnTopologyChanged(PlayerFrameData& frame, Playable* root, int outputPort) override;
    // The state-machine pass walks each graph just before choosing and evaluating its animator (with
    // the evaluation jobs on the calling thread; else all of them before choosing any).
    bool WalksGraphInPhaseCallback() const override;
    int GetTimeMode() const override;
    void ApplyUpdatePhase() override;

    // Serialized settings.
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    int GetUpdateMode() const { return m_UpdateMode; }
    // Takes effect when the graph plays again (the next binding).
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blending) { m_LinearVelocityBlending = blending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }

    // Controller.
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }

    // Binding.
    bool IsInitialized() const;
    bool EnsureBound();
    void Rebind();
    void ClearBindings();
    void WriteDefaultValues();
    const animcore::animation::AvatarConstant* GetAvatarConstant();
    const AnimatorGenericBindings* GetGenericBindings() const { return m_GenericBindings; }
    const AnimationBindContext& GetBindContext() const { return m_BindContext; }
    const AnimationOutput* GetOutput() const { return m_Output; }
    const AvatarBindings* GetAvatarBindings() const { return m_AvatarBindings; }
    // Where the avatar and binding records and the controller playable's graph are packed.
    const memory::PackedAllocator& GetRecordPack() const { return m_Records; }
    // Asks for the memory of the fields and packed records that this animator's passes read, ahead of them.
    void PrefetchForPasses() const;
    // Bound to a human avatar: the human pose and IK steps run in the write pass.
    bool IsHumanoid() const { return m_Humanoid; }
    // The human pose after the last write pass's IK (null without a human avatar).
    const animcore::animation::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }
    // The state machine behaviour copies its controller playable plays (instance IDs).
    const dynamic_array<int32_t>* GetBehaviourInstances() const;

    // Speed and playback.
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    void StopPlayback();
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    bool GetFireEvents() const { return m_FireEvents; }

    // Parameters (result bits of AnimatorParameterResult, plus kParameterNoControllerPlayable).
    int SetFloat(uint32_t id, float value);
    int SetBool(uint32_t id, bool value);
    int SetInteger(uint32_t id, int32_t value);
    int GetFloat(uint32_t id, float& value);
    int GetBool(uint32_t id, bool& value);
    int GetInteger(uint32_t id, int32_t& value);
    int SetTrigger(uint32_t id);
    int ResetTrigger(uint32_t id);
    // The text a result stands for (null when it stands for none), with the parameter's name.
    static bool ParameterErrorText(int result, const char* name, std::string& text);
    void ReportParameterError(int result, const char* name) const;
    void ReportParameterErrorByHash(int result, int32_t id) const;
    static int32_t StringToHash(const char* text);

    // States.
    void GotoState(int layerIndex, uint32_t stateID, float normalizedTime, float transitionDuration);
    bool GetCurrentStateInfo(int layerIndex, AnimatorStateInfo& info);
    bool GetNextStateInfo(int layerIndex, AnimatorStateInfo& info);
    bool IsInTransition(int layerIndex);
    int GetLayerCount();
    float GetLayerWeight(int layerIndex);
    void SetLayerWeight(int layerIndex, float weight);

    // Culling.
    void SetupCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    size_t GetCullingRendererCount() const { return m_Renderers.size(); }
    // The renderers whose material properties the controller's bindings animate (custom binding 22),
    // by instance ID; their property overrides are cleared when the animator is deactivated.
    const dynamic_array<int>& GetAnimatedRenderers() const { return m_AnimatedRenderers; }
    void OnTransformChanged(int flags);

    // Root motion of the last evaluation, in world terms.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }
    const Vector3f& GetRootPosition() const { return m_RootPosition; }
    const Quaternionf& GetRootRotation() const { return m_RootRotation; }
    uint32_t GetInCallbackFlags() const { return m_InCallback; }
    // The pending-job fence: work that reads this animator's results, completed before they change.
    JobFence& GetJobFence() { return m_JobFence; }

    // The avatar skeleton's pose in world terms: the pose the write pass evaluated (without a
    // transform hierarchy, once written this frame), temporary null; otherwise its default pose
    // placed at the root state, made for the caller, also returned through temporary and given back
    // with ReleaseSkeletonPose. Null without an avatar skeleton or when not bound (it never binds:
    // skin jobs ask for it on worker threads).
    animcore::skeleton::SkeletonPose* GetGlobalSkeletonPose(animcore::skeleton::SkeletonPose*& temporary);
    static void ReleaseSkeletonPose(animcore::skeleton::SkeletonPose* pose);
    // Told (event kind 3) whenever the bindings are cleared: the skeleton may change.
    typedef void (*SkeletonEventCallback)(void* userData, int eventKind);
    void AddSkeletonEvent(SkeletonEventCallback callback, void* userData);
    void RemoveSkeletonEvent(SkeletonEventCallback callback, void* userData);

    // Whether the write pass's main-thread part would run no code but the flush's own (nothing that
    // could see the order of the writes and flushes of a batch).
    bool MainThreadWriteIsSilent();

    // The passes over a batch of the director manager's entries.
    static void UpdateBatch(PhaseEntry* entries, size_t count, bool runStateMachines, bool runWrite, bool force);

    static void InitializeClass();
    static void CleanupClass();

private:
    // The first controller playable's current (which 0) or next (1) state on a layer.
    bool GetStateInfo(int layerIndex, int which, AnimatorStateInfo& info);
    // The game object's transform, kept while the game object and its component list stay the same
    // (the component scan missed the cache in every pass).
    Transform* OwnTransform();
    void BindAvatar();
    void BindController();
    void CreateControllerPlayable();
    void FillEvaluationContext();
    void DestroyControllerBindings();
    void ReleaseRootPlayable();
    void BindGraphContext();
    void CollectControllerPlayables();
    void ClearRenderers();
    void CollectAnimatedRenderers();
    void ClearAnimatedRenderers();
    void ReadRootState();
    bool AnyRendererVisible() const;
    static void RendererEvent(void* userData, Object* sender, int kind);

    // The passes (AnimatorUpdate.cpp).
    // Whether the pass over a batch takes this animator for the entry; the state-machine step its
    // graph's frame walk left to its evaluation job runs here when that job will not run.
    bool ChooseForPasses(PhaseEntry& entry, bool runStateMachines, bool runWrite, bool force);
    // A chosen animator's part of the state-machine pass before its evaluation job.
    void PrepareEvaluation(float batchDeltaTime, bool force);
    // A run of jobs of the state-machine pass with workers: each entry's frame walk, choice and
    // preparation, as far as they touch only the entry's own graph and animator (kOnWorker* bits).
    static void WalkChooseAndPrepareRun(void* runs, unsigned index);
    static uint8_t WalkChooseAndPrepareOnWorker(PhaseEntry& entry, float batchDeltaTime, bool evaluate);
    // Whether the frame walk of an entry of the batch may call script (state machine behaviours, or
    // a graph not played from the animator's own controller playable); asked again after bindings change.
    static bool BatchWalksMayCallScript(const PhaseEntry* entries, size_t count);
    // Whether OnTopologyChanged would only bind the graph's new playables (or do nothing).
    bool TopologyChangeStaysLocal() const;
    static void EvaluateJob(void* animator);
    // A run of the state-machine pass's evaluation jobs, each with its silent step (see StepSilently).
    static void EvaluateAndStepRun(void* runs, unsigned index);
    static void WriteJob(void* animator);
    // The main-thread part of the write on a worker, for a silent one (MainThreadWriteIsSilent).
    static void FlushJob(void* animator);
    // A run of the write pass's jobs with workers: each write, then what can be told there of
    // MainThreadWriteIsSilent's answer (kFlush* bits).
    static void WriteAndAnswerRun(void* runs, unsigned index);
    // A run of the write pass's jobs for a batch taken whole: each entry's choice and write, with the
    // answer of AnswerFlushSilenceOnWorker (kWrite* and kFlush* bits).
    static void ChooseAndWriteRun(void* runs, unsigned index);
    static uint8_t ChooseAndWriteOnWorker(PhaseEntry& entry);
    // Whether the write pass takes this animator's pose through the human pose, IK and write jobs.
    bool IsHumanPoseWritten() const;
    uint8_t AnswerFlushSilenceOnWorker();
    bool FlushTellsOnlyTransforms() const;
    // Whether no transform below t reports its changes, kept while no child list, activity or
    // reporting flag changes.
    bool HasQuietSubtree(const Transform& t);
    static void HumanPoseJob(void* animator);
    static void IKJob(void* animator);
    void RunIKCallback(int layer);
    void DestroyAvatarRecords();
    Transform* FindBindingRoot();
    void EvaluateGraph();
    void FireEvents();
    void ApplyRootMotionStep();
    // The state machine behaviour messages of the given kinds (bits: 1 enter, 2 update, 4 exit,
    // 8 move, 16 IK); true when a behaviour method was called.
    bool SendBehaviourMessages(uint32_t mask, int ikLayer = -1);
    void ApplyBuiltinRootMotion();
    void WriteTransformValues();
    void WriteMainThread();
    // Whether this frame's events, behaviour messages and root-motion step, after the evaluation,
    // would run no code that could see another animator (nor move a transform).
    bool StateMachineStepIsSilent();
    // The state-machine pass after the evaluation jobs: events and the enter, update and exit
    // messages; then the root-motion step and the first evaluation marked done.
    void FireEventsAndStateMessages();
    void FinishStateMachineStep();
    // On a worker, after the evaluation: whether this frame's step (events, messages, root-motion
    // step) runs no code and has no events to drop; if so it is done here, what it overwrites kept
    // for UndoSilentStep.
    bool StepSilently();
    // Back to the state before StepSilently, for a step that has to run in the usual order after all.
    void UndoSilentStep();

    // Moves on whenever an animator is bound, unbound, or plays or stops its graph (main thread only).
    static uint64_t s_BindingChanges;

    // What every frame reads first, one field after the other; what binding and culling use after it.
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode;
    int32_t m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;

    bool m_Visible = false;
    uint32_t m_InCallback = 0;
    float m_Speed = 1.0f;
    bool m_FireEvents = true;

    // The avatar half.
    const animcore::animation::AvatarConstant* m_AvatarConstant = nullptr;
    animcore::animation::AvatarInput* m_AvatarInput = nullptr;
    bool m_Humanoid = false;
    bool m_InitialIKPass = false;
    bool m_IKPassRequested = false;
    bool m_AvatarBound = false;
    bool m_ForceEvaluate = true;
    bool m_PoseWritten = false;
    bool m_PoseNeedsWrite = false;
    Vector3f m_RootPosition;
    Quaternionf m_RootRotation;
    Vector3f m_RootScale;
    // The root state the evaluation left, before a silent step read the transform's.
    Vector3f m_EvaluatedRootPosition;
    Quaternionf m_EvaluatedRootRotation;

    // The controller half.
    AnimatorGenericBindings* m_GenericBindings = nullptr;
    AnimationOutput* m_Output = nullptr;
    AnimationEvaluationConstant m_EvaluationConstant;
    bool m_AnimatesRoot = false;

    JobFence m_JobFence;
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_Velocity;
    Vector3f m_AngularVelocity;
    float m_GravityWeight = 0;

    AnimationClipEventList m_PendingEvents{kMemAnimation};
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    AnimationPlayable* m_GraphRoot = nullptr;
    Transform* m_OwnTransform = nullptr;
    const Zorvo::GameObject* m_OwnTransformObject = nullptr;
    uint32_t m_OwnTransformListVersion = 0;
    // The transform whose subtree had no transform reporting its changes, under these epochs.
    const Transform* m_QuietSubtree = nullptr;
    uint32_t m_QuietSubtreeHierarchyEpoch = 0;
    uint32_t m_QuietSubtreeReportingEpoch = 0;

    // The avatar and binding records, with the controller playable's graph and its records: one
    // animator's frame reads them one after the other.
    memory::PackedAllocator m_Records;

    PPtr<Avatar> m_Avatar;
    animcore::animation::AvatarConstant* m_OwnedAvatarConstant = nullptr;
    animcore::animation::AvatarMemory* m_AvatarMemory = nullptr;
    animcore::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    animcore::animation::AvatarOutput* m_AvatarOutput = nullptr;
    AvatarBindings* m_AvatarBindings = nullptr;
    AnimationSetBindings* m_SetBindings = nullptr;      // the controller's, or owned when built from the graph's clips
    AnimationSetBindings* m_OwnedSetBindings = nullptr;
    AnimationBindContext m_BindContext;

    dynamic_array<Renderer*> m_Renderers{kMemAnimation};
    dynamic_array<int> m_AnimatedRenderers{kMemAnimation};
    struct SkeletonEvent
    {
        SkeletonEventCallback callback;
        void* userData;
    };
    dynamic_array<SkeletonEvent> m_SkeletonEvents{kMemAnimation};
    UserListNode m_AvatarLink;
    UserList m_ControllerUsers;
    dynamic_array<AnimationClip*> m_ControllerClips{kMemAnimation};
};

void RegisterAnimatorClass();
