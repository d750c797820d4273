#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ObjectModel/CopySerializedData.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

double AnimationCurrentTime();

IMPLEMENT_OBJECT_CLASS(Animation)

// ---- Update lists ----

struct AnimationUpdateLists
{
    AnimationListNode frame;   // list A
    AnimationListNode physics; // list B

    AnimationUpdateLists()
    {
        frame.prev = frame.next = &frame;
        physics.prev = physics.next = &physics;
    }
    static void Unlink(AnimationListNode& node)
    {
        if (node.prev == nullptr)
            return;
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = node.next = nullptr;
    }
    static void PushBack(AnimationListNode& list, AnimationListNode& node)
    {
        Unlink(node);
        node.prev = list.prev;
        node.next = &list;
        list.prev->next = &node;
        list.prev = &node;
    }
};

namespace
{
AnimationUpdateLists* gUpdateLists = nullptr;

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Zorvo::Component& component) override
    {
        Animation* animation = dynamic_object_cast<Animation>(&component);
        return animation != nullptr ? animation->GetStateCount() : 0;
    }
    void GetStates(Zorvo::Component& component, AnimationStateNetworkValues* states, int count) override
    {
        ForEachState(component, count, [&](AnimationState& state, int i) {
            states[i].enabled = state.GetEnabled();
            states[i].weight = state.GetWeight();
            states[i].time = float(state.GetTime());
        });
    }
    void SetStates(Zorvo::Component& component, const AnimationStateNetworkValues* states, int count) override
    {
        ForEachState(component, count, [&](AnimationState& state, int i) {
            state.SetEnabled(states[i].enabled);
            state.SetWeight(states[i].weight);
            state.SetTime(states[i].time);
        });
    }

private:
    // The first count states of an Animation component, with their indices; nothing for another component.
    template<class Visit>
    static void ForEachState(Zorvo::Component& component, int count, Visit visit)
    {
        Animation* animation = dynamic_object_cast<Animation>(&component);
        if (animation == nullptr)
            return;
        const int n = std::min(count, animation->GetStateCount());
        for (int i = 0; i < n; ++i)
            visit(*animation->GetStateAtIndex(i), i);
    }
};
AnimationStateNetworkProvider* gNetworkProvider = nullptr;

void ClipChanged(AnimationClip* clip, AnimationStateList& states)
{
    for (AnimationStateListNode* node = states.head.next; node != &states.head;)
    {
        AnimationStateListNode* next = node->next;
        node->state->ClipWasModified(clip);
        node = next;
    }
}

// Layer descending, then name descending (byte-wise; a prefix counts as smaller).
bool StateOrder(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName().compare(b->GetName()) > 0;
}

bool Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > 0.0001f && state.GetBlendMode() == kBlendModeBlend;
}

// Higher layers take their share first; each layer's weights add to at most 1; the result adds to
// 1 (or is all 0).
void NormalizeWeights(const Animation::States& states, const std::vector<char>& candidate, std::vector<float>& weights)
{
    const size_t n = states.size();
    weights.assign(n, 0.0f);
    if (n == 0)
        return;
    std::vector<float> sums(1, 0.0f);
    std::vector<int> group(n, 0);
    int currentLayer = states[0]->GetLayer();
    int g = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (candidate[i])
        {
            if (states[i]->GetLayer() != currentLayer)
            {
                ++g;
                sums.push_back(0.0f);
            }
            sums[size_t(g)] += states[i]->GetWeight();
            weights[i] = states[i]->GetWeight();
            group[i] = g;
        }
        currentLayer = states[i]->GetLayer();
    }
    std::vector<float> factor(sums.size());
    float remaining = 1.0f;
    for (size_t k = 0; k < sums.size(); ++k)
    {
        factor[k] = remaining / std::max(sums[k], 1.0f);
        remaining = std::max(0.0f, remaining * (1.0f - sums[k]));
    }
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        weights[i] *= factor[size_t(group[i])];
        total += weights[i];
    }
    const float scale = total > 0.0001f ? 1.0f / total : 0.0f;
    for (float& w : weights)
        w *= scale;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0, 0, 0, 1);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
} // namespace

// ---- Life cycle ----

Animation::Animation(int memLabel)
    : Behaviour(memLabel), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false), m_CullingType(kCullingAlwaysAnimate),
      m_Visible(false), m_AnimatedParts(0), m_BoundCurves(kMemAnimation), m_DirtyMask(0)
{
    m_ListNode.owner = this;
}

Animation::~Animation()
{
    ClearRenderers();
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    ReleaseBindings();
    AnimationUpdateLists::Unlink(m_ListNode);
}

void Animation::CleanupBeforeDestroy()
{
    AnimationUpdateLists::Unlink(m_ListNode);
    Behaviour::CleanupBeforeDestroy();
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(2))
        {
            bool onlyIfVisible = m_CullingType != 0;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? 1 : 0;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullingBasedOnRenderers;
        else if (m_CullingType != kCullingAlwaysAnimate && m_CullingType != kCullingBasedOnRenderers)
            m_CullingType = kCullingAlwaysAnimate; // an unknown culling type animates always
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

void Animation::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    ClearRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
    {
        CollectRenderers();
        RecomputeVisibility();
    }
    if ((mode & 13) != 0 && m_PlayAutomatically && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
    {
        AnimationClip* clip = m_Animation;
        if (clip == nullptr)
            return;
        EnsureStates();
        AnimationState* state = FindStateByClip(clip);
        if (state != nullptr)
            PlayState(*state, kStopAll);
        else
            LogMessage("Default clip could not be found in attached animations list.", 0, "", 0, kModeLog, GetInstanceID());
    }
}

void Animation::Deactivate(int mode)
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
    if (!m_BoundCurves.empty())
    {
        ReleaseBindings();
        m_DirtyMask |= kRebindDirtyMask;
    }
    Behaviour::Deactivate(mode);
}

void Animation::AddToManager()
{
    AnimationUpdateLists::Unlink(m_ListNode);
    if (gUpdateLists == nullptr || !GetEnabled() || m_States.empty())
        return;
    if (!(m_Visible || m_CullingType == kCullingAlwaysAnimate))
        return;
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    AnimationUpdateLists::PushBack(m_AnimatePhysics ? gUpdateLists->physics : gUpdateLists->frame, m_ListNode);
}

void Animation::RemoveFromManager() { AnimationUpdateLists::Unlink(m_ListNode); }

void Animation::SetAnimatePhysics(bool physics)
{
    m_AnimatePhysics = physics;
    if (m_ListNode.IsLinked())
        AddToManager();
}

void Animation::SetCullingType(int type)
{
    m_CullingType = type;
    ClearRenderers();
    if (type == kCullingBasedOnRenderers)
    {
        CollectRenderers();
        RecomputeVisibility();
    }
    AddToManager();
}

AnimationClip* Animation::GetClip() const { return m_Animation; }
void Animation::SetClip(AnimationClip* clip) { m_Animation = PPtr<AnimationClip>(clip); }

// ---- Culling ----

void Animation::CollectRenderers()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* root = dynamic_object_cast<Transform>(GetGameObject().GetTransform());
    if (root == nullptr)
        return;
    std::vector<Transform*> stack{root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->GetGameObjectPtr() != nullptr)
            if (Renderer* renderer = dynamic_object_cast<Renderer>(t->GetGameObject().GetComponentDerivedFrom(ClassID_Renderer)))
            {
                m_Renderers.push_back(renderer);
                renderer->AddEvent(&Animation::RendererEvent, this);
            }
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            stack.push_back(&t->GetChild(i));
    }
}

void Animation::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animation::RendererEvent, this);
    m_Renderers.clear();
}

void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_Renderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool wasListed = m_ListNode.IsLinked();
    AddToManager();
    if (!wasListed && m_ListNode.IsLinked())
        UpdateAnimation(AnimationCurrentTime());
}

void Animation::RendererEvent(void* userData, Object* sender, int kind)
{
    Animation& self = *static_cast<Animation*>(userData);
    if (kind == 0)
        self.SetVisible(true);
    else if (kind == 1)
        self.RecomputeVisibility();
    else if (kind == 2)
    {
        auto it = std::find(self.m_Renderers.begin(), self.m_Renderers.end(), sender);
        if (it != self.m_Renderers.end())
        {
            *it = self.m_Renderers.back();
            self.m_Renderers.pop_back();
        }
    }
}

// ---- States ----

AnimationState* Animation::NewState(AnimationClip* clip, const std::string& name)
{
    AnimationState* state = new AnimationState();
    EngineString stateName;
    EngineStringInit(stateName, name.data(), name.size());
    state->Init(stateName, clip, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false, AnimationCurrentTime());
    return state;
}

void Animation::EnsureStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (clip != nullptr && IsLegacyClip(*clip))
            m_States.push_back(NewState(clip, clip->GetName()));
    }
    if (m_CullingType == kCullingBasedOnRenderers)
    {
        ClearRenderers();
        CollectRenderers();
        RecomputeVisibility();
    }
    m_DirtyMask |= kRebindDirtyMask;
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    EnsureStates();
    for (AnimationState* state : m_States)
        if (name.compare(0, std::string::npos, state->GetName().data(), state->GetName().size()) == 0)
            return state;
    return nullptr;
}

AnimationState* Animation::FindStateByClip(AnimationClip* clip)
{
    EnsureStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    EnsureStates();
    return int(m_States.size());
}

void Animation::DestroyState(size_t index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + std::ptrdiff_t(index));
    for (size_t i = 0; i < m_Queue.size();)
    {
        if (m_Queue[i].state == state)
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    delete state;
    m_DirtyMask |= kLayersDirtyMask;
}

bool Animation::IsLegacyClip(AnimationClip& clip) const
{
    if (clip.IsLegacy())
        return true;
    LogMessage(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip.GetName(),
                      GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "")
                   .c_str(),
               0, "", 0, kModeWarning, clip.GetInstanceID());
    return false;
}

void Animation::ReportNotFound(const std::string& name) const
{
    ErrorStringObject(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
                             "with the name '%s' or call this function only for existing animations.",
                             name.c_str(), name.c_str()),
                      GetInstanceID());
}

void Animation::ReportNotAttached(const AnimationState& state)
{
    ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\nYou have to "
                             "provide an animation state that is attached to the same animation component.",
                             state.GetName().c_str()),
                      GetInstanceID());
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return true;
    }
    PlayState(*state, playMode);
    return true;
}

void Animation::PlayState(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedMode)
        QueueState(state, false, kStopSameLayer, 0.0f);
    else
        CrossFadeState(state, playMode, true, 0.0f);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    CrossFadeState(*state, playMode, true, fadeLength);
}

void Animation::CrossFadeState(AnimationState& target, int playMode, bool clearQueue, float fadeLength)
{
    const bool allLayers = (playMode & 4) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            target.SetEnabled(true);
            if (fadeLength > 0.001f)
                target.Fade(false, 1.0f, fadeLength);
            else
                target.SetWeightImmediate(false, 1.0f);
            target.SetFadeOutLength(fadeLength);
            found = true;
        }
        else if (fadeLength > 0.001f)
            state->Fade(true, 0.0f, fadeLength);
        else
        {
            state->Stop();
            state->SetWeightImmediate(false, 0.0f);
        }
    }
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (allLayers || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                queued->SetQueuedClone();
                // A queued clone that never played goes at the next update.
                queued->MarkForDestruction();
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        ReportNotAttached(target);
    AddToManager();
}

AnimationState* Animation::QueueState(AnimationState& source, bool playNow, int playMode, float fadeLength)
{
    if (std::find(m_States.begin(), m_States.end(), &source) == m_States.end())
    {
        ReportNotAttached(source);
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    clone->Init(EngineStringConcat(source.GetName(), " - Queued Clone"), source.GetClip(), source.GetWrapMode(), true, AnimationCurrentTime());
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurves(source.GetCurves());
    clone->ClearDirtyMask();
    clone->SetQueuedClone();
    m_States.push_back(clone);
    m_DirtyMask |= kLayersDirtyMask | kRebindDirtyMask;
    if (playNow)
        CrossFadeState(*clone, playMode, true, fadeLength);
    else
        m_Queue.push_back(QueuedAnimation{playMode, 0, fadeLength, clone});
    AddToManager();
    return clone;
}

AnimationState* Animation::PlayQueued(const std::string& name, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        return nullptr;
    return QueueState(*state, queueMode == 2, playMode, 0.0f);
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        return nullptr;
    return QueueState(*state, queueMode == 2, playMode, fadeLength);
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::Rewind(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->SetTime(0);
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

void Animation::Sample()
{
    EnsureStates();
    SampleAndBlend();
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (clip == nullptr || !IsLegacyClip(*clip))
        return;
    const bool range = firstFrame != INT32_MIN || lastFrame != INT32_MAX || addLoopFrame;
    AnimationClip* added = clip;
    if (range || newName != clip->GetName())
    {
        added = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
        CopySerializedData(*clip, *added);
        added->SetName(newName.c_str());
        if (range)
        {
            added->ClearCurves();
            const float rate = clip->GetSampleRate();
            float first = firstFrame == INT32_MIN ? -std::numeric_limits<float>::infinity() : float(firstFrame) / rate;
            float last = lastFrame == INT32_MAX ? std::numeric_limits<float>::infinity() : float(lastFrame) / rate;
            AnimationClip::CopyTimeRange(*clip, *added, addLoopFrame, first, last);
        }
        added->PostLoad(0);
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* existing = reference;
        if (existing != nullptr && newName == existing->GetName())
        {
            reference = PPtr<AnimationClip>(added);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(added));
    if (!m_States.empty())
    {
        m_DirtyMask |= kRebindDirtyMask;
        for (size_t i = 0; i < m_States.size(); ++i)
            if (newName.compare(0, std::string::npos, m_States[i]->GetName().data(), m_States[i]->GetName().size()) == 0)
            {
                DestroyState(i);
                break;
            }
        m_States.push_back(NewState(added, newName));
        m_DirtyMask |= kLayersDirtyMask;
    }
}

// ---- Update ----

void Animation::SyncLayer(int layer)
{
    float total = 0, speed = 0, time = 0;
    for (AnimationState* state : m_States)
    {
        if (state->GetLayer() != layer || !state->GetEnabled() || !(state->GetStopTime() > 0))
            continue;
        const float weight = std::max(0.0f, state->GetWeight());
        total += weight;
        speed += weight * state->GetSpeed() / state->GetStopTime();
        time += weight * float(state->GetTime()) / state->GetStopTime();
    }
    if (!(total > 0.0001f))
        return;
    for (AnimationState* state : m_States)
    {
        if (state->GetLayer() != layer || !state->GetEnabled())
            continue;
        state->SetEffectiveSpeed(speed / total * state->GetStopTime());
        state->SetTime(time / total * state->GetStopTime());
    }
}

float Animation::RemainingTime(int layer, bool allLayers)
{
    float remaining = 0;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || (!allLayers && state->GetLayer() != layer))
            continue;
        if (state->GetWrapMode() != kWrapDefault && state->GetWrapMode() != kWrapOnce)
            return std::numeric_limits<float>::infinity();
        remaining = std::max(remaining, float(state->GetStopTime() - state->GetTime()));
    }
    return remaining;
}

bool Animation::ProcessQueue()
{
    bool started = false;
    float sameLayer = -1, all = -1;
    int lastLayer = INT32_MIN;
    for (size_t i = 0; i < m_Queue.size();)
    {
        QueuedAnimation entry = m_Queue[i];
        float remaining;
        if ((entry.mode & 4) != 0)
        {
            if (all < 0)
                all = RemainingTime(0, true);
            remaining = all;
        }
        else
        {
            if (sameLayer < 0 || entry.state->GetLayer() != lastLayer)
            {
                sameLayer = RemainingTime(entry.state->GetLayer(), false);
                lastLayer = entry.state->GetLayer();
            }
            remaining = sameLayer;
        }
        if (entry.fadeLength >= remaining)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            CrossFadeState(*entry.state, entry.mode, false, entry.fadeLength);
            sameLayer = all = -1;
            started = true;
        }
        else
            ++i;
    }
    return started;
}

void Animation::UpdateAnimation(double time)
{
    for (int layer : m_SyncLayers)
        SyncLayer(layer);
    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled() && state->UpdateTime(time, *this) && !state->IsMarkedForDestruction())
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->IsMarkedForDestruction())
        {
            DestroyState(i);
            continue;
        }
        ++i;
    }
    if (ProcessQueue())
        needsSample = true;
    for (AnimationState* state : stopped)
    {
        // One last sample at the time the state stopped.
        const float wrapped = state->GetWrappedTime();
        state->SetWrappedTime(state->m_SavedWrappedTime);
        state->m_SavedWrappedTime = wrapped;
        state->m_SavedWeight = state->GetWeight();
        state->SetWeight(0.0001001f);
        state->SetEnabled(true);
        needsSample = true;
    }
    if (needsSample)
        SampleAndBlend();
    for (AnimationState* state : stopped)
    {
        state->SetWeight(state->m_SavedWeight);
        state->SetWrappedTime(state->m_SavedWrappedTime);
        state->SetEnabled(false);
    }
    if (m_States.empty() || !IsPlaying())
        return;
}

void Animation::UpdateAnimations()
{
    if (gUpdateLists == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const bool fixed = time != nullptr && time->IsUsingFixedTimeStep();
    AnimationListNode& list = fixed ? gUpdateLists->physics : gUpdateLists->frame;
    if (list.next == &list)
        return;
    // The members move to a local list and back one by one, so the walk survives removals.
    AnimationListNode local;
    local.next = list.next;
    local.prev = list.prev;
    local.next->prev = &local;
    local.prev->next = &local;
    list.next = list.prev = &list;
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    while (local.next != &local)
    {
        AnimationListNode* node = local.next;
        AnimationUpdateLists::PushBack(list, *node);
        node->owner->UpdateAnimation(now);
    }
}

// ---- Sampling and blending ----

void Animation::ReleaseBindings()
{
    UnwatchBoundTargets();
    m_BoundCurves.clear();
    m_AnimatedTransforms.clear();
    m_AnimatedParts = 0;
    m_ActiveStateCount = 0;
}

bool Animation::ValidateBoundTargets()
{
    // A bound target destroyed since binding, or one that was missing and exists now, means binding
    // again.
    if (m_BoundTargetGone)
        return false;
    for (int instanceID : m_UnresolvedTargets)
        if (DerefInstanceID(instanceID) != nullptr)
            return false;
    return true;
}

void Animation::WatchBoundTargets()
{
    UnwatchBoundTargets();
    for (const BoundCurve& curve : m_BoundCurves)
    {
        if (curve.targetInstanceID == 0)
            continue;
        if (curve.targetObject == nullptr)
            m_UnresolvedTargets.push_back(curve.targetInstanceID);
        else if (!curve.targetObject->HasEvent(&BoundTargetEvent, this))
        {
            curve.targetObject->AddEvent(&BoundTargetEvent, this);
            m_WatchedTargets.push_back(curve.targetObject);
        }
    }
}

void Animation::UnwatchBoundTargets()
{
    for (Object* target : m_WatchedTargets)
        target->RemoveEvent(&BoundTargetEvent, this);
    m_WatchedTargets.clear();
    m_UnresolvedTargets.clear();
    m_BoundTargetGone = false;
}

void Animation::BoundTargetEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    Animation& self = *static_cast<Animation*>(userData);
    self.m_BoundTargetGone = true;
    // It goes with its events: it is not told again.
    self.m_WatchedTargets.erase(std::remove(self.m_WatchedTargets.begin(), self.m_WatchedTargets.end(), object), self.m_WatchedTargets.end());
}

namespace
{
CurveID MakeKey(const std::string& path, int classID, const char* attribute, int script)
{
    CurveID key(path, classID, attribute, script, 0);
    key.ComputeHash();
    return key;
}
} // namespace

void Animation::RebuildBindings()
{
    CurveIDLookup table;
    table.Init();
    for (AnimationState* state : m_States)
    {
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        for (QuaternionCurve& c : clip->GetRotationCurves())
            table.InsertNew(MakeKey(c.path, ClassID_Transform, "m_LocalRotation", 0));
        for (Vector3Curve& c : clip->GetPositionCurves())
            table.InsertNew(MakeKey(c.path, ClassID_Transform, "m_LocalPosition", 0));
        for (Vector3Curve& c : clip->GetScaleCurves())
            table.InsertNew(MakeKey(c.path, ClassID_Transform, "m_LocalScale", 0));
        for (FloatCurve& c : clip->GetFloatCurves())
            table.InsertNew(MakeKey(c.path, c.classID, c.attribute.c_str(), c.script.GetInstanceID()));
    }
    Transform* root = GetGameObjectPtr() != nullptr ? dynamic_object_cast<Transform>(GetGameObject().GetTransform()) : nullptr;
    if (root == nullptr)
    {
        ReleaseBindings();
        return;
    }
    BindCurves(GetAnimationTypeTreeCache(), table, *root, m_BoundCurves, m_AnimatedTransforms, m_AnimatedParts);
    WatchBoundTargets();
    const size_t n = m_BoundCurves.size();
    for (AnimationState* state : m_States)
    {
        auto* curves = new std::vector<AnimationStateCurve>(n);
        AnimationClip* clip = state->GetClip();
        auto place = [&](const CurveID& key, int kind, const void* curve) {
            int index = table.Find(key);
            if (index < 0)
                return;
            const BoundCurve& bound = m_BoundCurves[size_t(index)];
            if (kind <= 3)
            {
                Transform* target = dynamic_object_cast<Transform>(bound.targetObject);
                if (target != nullptr && !state->AdmitsTransform(*target))
                    return;
            }
            (*curves)[size_t(index)] = AnimationStateCurve{kind, curve};
        };
        if (clip != nullptr)
        {
            for (QuaternionCurve& c : clip->GetRotationCurves())
                place(MakeKey(c.path, ClassID_Transform, "m_LocalRotation", 0), 2, &c.curve);
            for (Vector3Curve& c : clip->GetPositionCurves())
                place(MakeKey(c.path, ClassID_Transform, "m_LocalPosition", 0), 1, &c.curve);
            for (Vector3Curve& c : clip->GetScaleCurves())
                place(MakeKey(c.path, ClassID_Transform, "m_LocalScale", 0), 3, &c.curve);
            for (FloatCurve& c : clip->GetFloatCurves())
                place(MakeKey(c.path, c.classID, c.attribute.c_str(), c.script.GetInstanceID()), 4, &c.curve);
        }
        state->SetOwnedCurves(curves);
    }
    m_DirtyMask &= ~kRebindDirtyMask;
    m_ActiveStateCount = 0;
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), StateOrder);
    m_DirtyMask &= ~kLayersDirtyMask;
    m_ActiveStateCount = 0;
}

void Animation::SampleAndBlend()
{
    for (AnimationState* state : m_States)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    if (!ValidateBoundTargets())
    {
        ReleaseBindings();
        m_DirtyMask |= kRebindDirtyMask;
    }
    if (m_DirtyMask & kRebindDirtyMask)
        RebuildBindings();
    if (m_DirtyMask & kLayersDirtyMask)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!UpdateActiveStates())
        BlendGeneral();
    else if (m_ActiveStateCount > 0)
        BlendMasked();
    BlendAdditive();
    const int mask = m_AnimatedParts | (m_AnimatePhysics ? 16 : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->MarkChanged(mask);
}

bool Animation::WriteBlended(size_t k, const std::vector<char>& candidate, const std::vector<float>& weights, Object*& pendingOwner)
{
    const BoundCurve& bound = m_BoundCurves[k];
    const int kind = bound.Kind();
    const size_t stateCount = m_States.size();
    auto flushOwner = [&]() {
        if (pendingOwner != nullptr)
            pendingOwner->PostLoad(0);
        pendingOwner = nullptr;
    };
    bool contributed = false;
    if (kind == kBindTransformPosition || kind == kBindTransformScale)
    {
        Vector3f sum(0, 0, 0);
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (!candidate[i] || !(weights[i] > 0.0001f))
                continue;
            const auto* curve = static_cast<const AnimationCurveVec3*>((*m_States[i]->GetCurves())[k].curve);
            Vector3f v = curve->EvaluateClamp(m_States[i]->GetWrappedTime());
            sum = sum + v * weights[i];
            contributed = true;
        }
        if (contributed)
        {
            *static_cast<Vector3f*>(bound.targetPtr) = sum;
            if (kind == kBindTransformScale)
                static_cast<Transform*>(bound.targetObject)->UpdateScaleType();
        }
    }
    else if (kind == kBindTransformRotation)
    {
        Quaternionf sum(0, 0, 0, 0);
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (!candidate[i] || !(weights[i] > 0.0001f))
                continue;
            const auto* curve = static_cast<const AnimationCurveQuat*>((*m_States[i]->GetCurves())[k].curve);
            Quaternionf q = curve->EvaluateClamp(m_States[i]->GetWrappedTime());
            float w = weights[i];
            if (q.x * sum.x + q.y * sum.y + q.z * sum.z + q.w * sum.w < 0)
                w = -w;
            sum = Quaternionf(sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w);
            contributed = true;
        }
        if (contributed)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeOrIdentity(sum);
    }
    else
    {
        float sum = 0;
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (!candidate[i] || !(weights[i] > 0.0001f))
                continue;
            const auto* curve = static_cast<const AnimationCurve*>((*m_States[i]->GetCurves())[k].curve);
            sum += curve->EvaluateClamp(m_States[i]->GetWrappedTime()) * weights[i];
            contributed = true;
        }
        if (contributed)
        {
            SetBoundCurveFloatValue(bound, sum);
            if (kind == kBindFloat || kind == kBindFloatToBool)
            {
                // Owners of animated fields are refreshed once for a run of their curves.
                if (pendingOwner != bound.targetObject)
                    flushOwner();
                pendingOwner = bound.targetObject;
                return true;
            }
        }
    }
    flushOwner();
    return contributed;
}

void Animation::BlendGeneral()
{
    const size_t stateCount = m_States.size();
    std::vector<char> candidate(stateCount);
    std::vector<float> weights;
    Object* pendingOwner = nullptr;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        if (bound.Kind() == kUnbound)
            continue;
        bool any = false;
        for (size_t i = 0; i < stateCount; ++i)
        {
            const AnimationState& state = *m_States[i];
            candidate[i] = Contributes(state) && state.GetCurves() != nullptr && k < state.GetCurves()->size() &&
                           (*state.GetCurves())[k].curve != nullptr;
            any = any || candidate[i];
        }
        if (!any)
            continue;
        NormalizeWeights(m_States, candidate, weights);
        WriteBlended(k, candidate, weights, pendingOwner);
    }
    if (pendingOwner != nullptr)
        pendingOwner->PostLoad(0);
}

bool Animation::UpdateActiveStates()
{
    AnimationState* active[kMaxActiveStates];
    int index[kMaxActiveStates];
    int count = 0;
    bool complete = true;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (count == kMaxActiveStates)
        {
            complete = false; // states left unexamined
            break;
        }
        if (Contributes(*m_States[i]))
        {
            active[count] = m_States[i];
            index[count] = int(i);
            ++count;
        }
    }
    bool same = count == m_ActiveStateCount;
    for (int j = 0; same && j < count; ++j)
        same = active[j] == m_ActiveStates[j] && index[j] == m_ActiveStateIndex[j];
    if (same)
        return complete;
    m_ActiveStateCount = count;
    for (int j = 0; j < count; ++j)
    {
        m_ActiveStates[j] = active[j];
        m_ActiveStateIndex[j] = index[j];
    }
    // Bit j of a curve's mask: active state j has a curve for it.
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int j = 0; j < count; ++j)
        {
            const auto* curves = active[j]->GetCurves();
            if (curves != nullptr && k < curves->size() && (*curves)[k].curve != nullptr)
                mask |= 1u << j;
        }
        m_BoundCurves[k].stateMask = int32_t(mask);
    }
    return complete;
}

void Animation::BlendMasked()
{
    const size_t stateCount = m_States.size();
    std::vector<char> candidate(stateCount, 0);
    std::vector<float> weights(stateCount, 0.0f);
    uint32_t weightsMask = 0;
    Object* pendingOwner = nullptr;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        const uint32_t mask = uint32_t(bound.stateMask);
        if (bound.Kind() == kUnbound || mask == 0)
            continue;
        if (mask != weightsMask)
        {
            std::fill(candidate.begin(), candidate.end(), 0);
            for (int j = 0; j < m_ActiveStateCount; ++j)
                if (mask & (1u << j))
                    candidate[size_t(m_ActiveStateIndex[j])] = 1;
            NormalizeWeights(m_States, candidate, weights);
            weightsMask = mask;
        }
        WriteBlended(k, candidate, weights, pendingOwner);
    }
    if (pendingOwner != nullptr)
        pendingOwner->PostLoad(0);
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == kBlendModeAdditive && state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        const int kind = bound.Kind();
        if (kind != kBindTransformPosition && kind != kBindTransformRotation && kind != kBindTransformScale)
            continue;
        for (AnimationState* state : additive)
        {
            if (state->GetCurves() == nullptr || k >= state->GetCurves()->size() || (*state->GetCurves())[k].curve == nullptr)
                continue;
            const float weight = std::min(1.0f, std::max(0.0f, state->GetWeight()));
            if (kind == kBindTransformRotation)
            {
                const auto* curve = static_cast<const AnimationCurveQuat*>((*state->GetCurves())[k].curve);
                if (curve->GetKeyCount() == 0)
                    continue;
                const Quaternionf first = curve->GetKey(0).value;
                const Quaternionf sample = curve->EvaluateClamp(state->GetWrappedTime());
                Quaternionf delta = Multiply(Quaternionf(-first.x, -first.y, -first.z, first.w), sample);
                if (delta.w < 0)
                    delta = Quaternionf(-delta.x, -delta.y, -delta.z, -delta.w);
                delta = NormalizeOrIdentity(Quaternionf(delta.x * weight, delta.y * weight, delta.z * weight, 1 + (delta.w - 1) * weight));
                Quaternionf& value = *static_cast<Quaternionf*>(bound.targetPtr);
                value = NormalizeOrIdentity(Multiply(value, delta));
            }
            else
            {
                const auto* curve = static_cast<const AnimationCurveVec3*>((*state->GetCurves())[k].curve);
                if (curve->GetKeyCount() == 0)
                    continue;
                Vector3f& value = *static_cast<Vector3f*>(bound.targetPtr);
                value = value + (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * weight;
                if (kind == kBindTransformScale)
                    static_cast<Transform*>(bound.targetObject)->UpdateScaleType();
            }
        }
    }
}

// ---- Registration ----

void Animation::InitializeClass()
{
    SetClipChangedHook(&ClipChanged);
    gUpdateLists = new AnimationUpdateLists();
    gNetworkProvider = new AnimationStateNetworkProvider();
    SetAnimationStateNetworkProvider(gNetworkProvider);
    SetIAnimationStateNetworkProvider(gNetworkProvider);
    GetPlayerLoopCallbacks().animationUpdate = &Animation::UpdateAnimations;
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    SetClipChangedHook(nullptr);
    if (GetPlayerLoopCallbacks().animationUpdate == &Animation::UpdateAnimations)
        GetPlayerLoopCallbacks().animationUpdate = nullptr;
    SetAnimationStateNetworkProvider(nullptr);
    SetIAnimationStateNetworkProvider(nullptr);
    delete gNetworkProvider;
    gNetworkProvider = nullptr;
    delete gUpdateLists;
    gUpdateLists = nullptr;
}

void RegisterAnimationClasses()
{
    SetClassImplementation(ClassID_Animation, &Animation::ProduceInstance, int(sizeof(Animation)), &Animation::InitializeClass, nullptr,
                           &Animation::CleanupClass);
    RegisterAnimationClipClasses();
    RegisterAvatarClass();
    RegisterAnimatorControllerClasses();
    RegisterDirectorClasses();
    RegisterAnimatorClass();
}
