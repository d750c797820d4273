#pragma once
// The playback record of one clip inside an Animation component: time, speed, weight, enabled flag,
// layer, wrap and blend modes, the fade towards a target weight, mixing transforms and the curves
// of the clip per bound property. Owned by its component; not an engine object.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/EngineString.h"

class Animation;
class Transform;

enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

enum AnimationBlendMode
{
    kBlendModeBlend = 0,
    kBlendModeAdditive = 1,
};

// One curve of the state's clip per bound property (null where the clip has none).
struct AnimationStateCurve
{
    int kind = 0; // 1 position, 2 rotation, 3 scale, 4 float
    const void* curve = nullptr;
};

class AnimationState
{
public:
    enum Flags
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kIsQueuedClone = 1 << 3,
        kOwnsCurves = 1 << 4,
        kAutoFadeOutStarted = 1 << 5,
        kMarkedForDestruction = 1 << 6,
        kClipHasEvents = 1 << 7,
        kIsClone = 1 << 8,
    };
    enum CursorState
    {
        kCursorValid = 0,
        kCursorSearchNeeded = 1,
        kCursorSearchedNoHit = 2,
        kCursorPausedOnEvent = 3,
    };
    enum Dirty
    {
        kDirtyRebind = 1,
        kDirtyResort = 2,
    };

    // The wrapper handle comes first: the scripting wrapper's native field points at it, which is
    // this state.
    uint32_t m_ScriptingHandle = 0;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const EngineString& name, AnimationClip* clip, int wrapMode, bool isClone, double currentTime);
    void Destroy();

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(float seconds);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyMask |= kDirtyResort;
    }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetStartTime() const { return m_StartTime; }
    float GetStopTime() const { return m_StopTime; }
    float GetLength() const { return m_StopTime; }
    AnimationClip* GetClip() const { return m_Clip; }
    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetParentName() const { return m_ParentName; }
    void SetParentName(const EngineString& name) { EngineStringCopyAssign(m_ParentName, name); }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool IsQueuedClone() const { return (m_Flags & kIsQueuedClone) != 0; }
    void SetQueuedClone() { m_Flags |= kIsQueuedClone; }
    void MarkForDestruction() { m_Flags |= kMarkedForDestruction; }
    bool IsMarkedForDestruction() const { return (m_Flags & kMarkedForDestruction) != 0; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    int GetEventCursor() const { return m_EventCursor; }
    int GetCursorState() const { return m_CursorState; }

    float WrapTime(float t) const;
    void Fade(bool stopWhenFaded, float target, float length);
    void SetWeightImmediate(bool stopWhenFaded, float weight);
    void Stop();
    // Advances time, fires the events passed and runs the fade; true when the state stopped.
    bool UpdateTime(double globalTime, Animation& player);
    bool UpdateFading(float elapsed);

    // Mixing transforms: empty admits every transform.
    void AddMixingTransform(Transform& transform, bool recursive);
    bool AdmitsTransform(Transform& transform) const;

    // The curve table: one entry per bound curve of the component.
    std::vector<AnimationStateCurve>* GetCurves() const { return m_Curves; }
    void SetOwnedCurves(std::vector<AnimationStateCurve>* curves);
    void ShareCurves(std::vector<AnimationStateCurve>* curves);

    // The clip's range and event flag again (its data changed); null when the clip went away.
    void ClipWasModified(AnimationClip* clip);

    // The final sample of a state that stopped during an update.
    float m_SavedWrappedTime = 0;
    float m_SavedWeight = 0;

    AnimationStateListNode& GetClipNode() { return m_ClipNode; }

private:
    bool FireEventsInWindow(bool forward, Animation& player, bool mirror, float to, float anchorWrapped, double anchorTime);
    void SearchCursor(bool forward);
    bool AdvanceFade(float d, bool snap);
    void UpdateFadeOutEnd();

    std::vector<AnimationStateCurve>* m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int32_t m_Layer = 0;
    float m_Speed = 1;
    float m_EffectiveSpeed = 1;
    float m_FadeOutEnd = 0;
    float m_FadeOutLength = 0;
    float m_FadeTarget = 0;
    uint32_t m_Flags = 0;
    int32_t m_CursorState = kCursorSearchNeeded;
    int32_t m_EventCursor = -1;
    int32_t m_DirtyMask = 0;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_StartTime = 0;
    float m_StopTime = 1;
    AnimationClip* m_Clip = nullptr;
    AnimationStateListNode m_ClipNode;
    EngineString m_Name;
    EngineString m_ParentName;
    std::vector<std::pair<int32_t, bool>> m_MixingTransforms;
};

// Calls the event's method on the script behaviours of the player's game object; false when that
// game object is not active in the hierarchy.
struct AnimatorStateInfo;
struct AnimatorClipInfo;
bool DispatchAnimationEvent(AnimationEvent& event, Zorvo::Component& player, AnimationState* firingState,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);
// The animator's entry: the clip's events passed when its time moved from from to to.
void FireEventsBetween(AnimationClip& clip, Zorvo::Component& player, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo,
                       bool reverse, float from, float to);

