#include "Game/Characters/ActorAvatar.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

namespace Game
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using namespace GameConstants;

GAME_DEFINE_CLASS(ActorAvatar)
{
    ZORVO_METHOD(Update);
}

Hook<std::shared_ptr<IActorAnimator>(CharacterModel&)>& ActorAvatar::AnimatorSource()
{
    static Hook<std::shared_ptr<IActorAnimator>(CharacterModel&)> source{"ActorAvatar", "AnimatorSource"};
    return source;
}

Hook<void(int32_t, float)>& ActorAvatar::SoundPlayer()
{
    static Hook<void(int32_t, float)> player{"ActorAvatar", "SoundPlayer"};
    return player;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kAnimatorSourceMade = (ActorAvatar::AnimatorSource(), ActorAvatar::SoundPlayer(), true);

ActorAvatar::ActorAvatar() = default;

uint16_t ActorAvatar::InfoModelId(const EffectDisplayInfo& info) { return info.DisplayId; }
uint8_t ActorAvatar::InfoRank(const EffectDisplayInfo& info) { return info.Byte4; }
int32_t ActorAvatar::InfoLayer(const EffectDisplayInfo& info) { return info.Value12; }
uint32_t ActorAvatar::InfoBoneEffect(const EffectDisplayInfo& info)
{
    return uint32_t(info.Effect.EffectId) | (uint32_t(info.Effect.AttachPoint) << 16);
}

uint16_t ActorAvatar::AuraFor(uint8_t rank, int32_t layer)
{
    if (layer == 5 || rank < 30)
        return 0;
    return rank < 60 ? 4038 : rank < 90 ? 4039 : 4040;
}

Ref<Transform> ActorAvatar::GetPoint(int32_t index) const
{
    return index >= 0 && index < kPointCount ? m_Points[index] : m_Points[0];
}

Ref<ActorAnimEvents> ActorAvatar::GetAnimEvents() const { return System::As<ActorAnimEvents>(m_AnimEvents); }

IActorAnimator* ActorAvatar::GetAnimator() const { return m_Animator && m_Animator->IsAlive() ? m_Animator.get() : nullptr; }

bool ActorAvatar::AnimatorUsable() const { return m_Animator && m_Animator->IsAlive() && m_Animator->HasController(); }

Ref<System::IEnumerator> ActorAvatar::LoadModel(Ref<Transform> parent, Ref<EffectDisplayInfo> info, int32_t quality, bool battle,
                                                bool active)
{
    Ref<ActorAvatar> self(this);
    m_Loaded = false;
    m_Battle = battle;
    if (m_DisplayInfo.Get() == nullptr)
        m_DisplayInfo = EffectDisplayInfo::CreateEmpty();
    const bool sameModel = InfoModelId(*info) == InfoModelId(*m_DisplayInfo) && m_ModelId == int32_t(InfoModelId(*info));
    m_ModelName = std::string(kModelNamePrefix) + std::to_string(InfoModelId(*info));
    m_DisplayInfo->CopyFrom(info);

    if (!sameModel)
    {
        CharacterModelManager* manager = CharacterModelManager::Instance();
        if (!IsDead(m_Model.Get()))
            manager->ReleaseModel(m_Model);
        m_Model = nullptr;
        m_Animator.reset();
        m_ModelId = InfoModelId(*info);
        Ref<ZorvoEngine::Coroutine> load = CoroutineMgr::Start(manager->LoadModelAssets(m_DisplayInfo, false)).Coroutine();
        co_yield load;
        if (IsDead(self.Get()))
            co_return;
        m_Model = manager->CreateModel(m_DisplayInfo, quality != 0);
        if (!IsDead(m_Model.Get()))
        {
            CachedGameObject()->SetActive(true);
            Ref<GameObject> object = m_Model->CachedGameObject();
            ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(object.Get()), System::String::New(m_ModelName));
            Ref<Transform> t = m_Model->CachedTransform();
            t->SetParent(parent, false);
            t->set_localPosition({0, 0, 0});
            t->set_localRotation({0, 0, 0, 1});
            const float scale = m_DisplayInfo->Scale;
            t->set_localScale({scale, scale, scale});
            FindPoints();
        }
        else
        {
#ifndef NDEBUG
            WarningString("Avatar model " + std::to_string(m_ModelId) + " did not load.");
#endif
        }
    }

    if (IsDead(m_Model.Get()))
        co_return;
    if (!m_Animator && AnimatorSource())
        m_Animator = AnimatorSource()(*m_Model);
    if (GetAnimator() != nullptr)
    {
        SetInitialSpeed();
        // The events component sits on the model object, which carries the animator.
        Ref<GameObject> host = m_Model->CachedGameObject();
        Ref<ActorAnimEvents> events = host->GetComponent<ActorAnimEvents>();
        if (IsDead(events.Get()))
            events = host->AddComponent<ActorAnimEvents>();
        m_AnimEvents = events;
        events->Bind(m_Animator, self);
        if (m_Battle)
            PlayAction(1);
    }
    m_BodyRenderer = m_Model->meshRenderer;
    if (IsDead(m_BodyRenderer.Get()))
        m_BodyRenderer = m_Model->skinnedRenderer;
    if (!IsDead(m_BodyRenderer.Get()))
        m_BodyRenderer->set_enabled(true);
    RefreshAura();
    PlayBoneEffect(InfoBoneEffect(*m_DisplayInfo), true, m_Battle);
    m_Loaded = true;
    CachedGameObject()->SetActive(active);
}

void ActorAvatar::FindPoints()
{
    std::vector<Ref<Transform>> all;
    std::vector<Ref<Transform>> stack{m_Model->CachedTransform()};
    while (!stack.empty())
    {
        Ref<Transform> t = stack.back();
        stack.pop_back();
        all.push_back(t);
        for (int32_t i = t->get_childCount() - 1; i >= 0; --i)
            stack.push_back(t->GetChild(i));
    }
    m_Points[2] = m_Model->CachedTransform();
    static constexpr int kSlots[4] = {0, 1, 3, 4};
    for (int n = 0; n < 4; ++n)
    {
        for (const Ref<Transform>& t : all)
        {
            if (t->get_name()->ToUtf8() == kPointNames[n])
            {
                m_Points[kSlots[n]] = t;
                break;
            }
        }
    }
}

void ActorAvatar::Unload()
{
    if (m_DisplayInfo.Get() != nullptr)
        m_DisplayInfo->Reset();
    m_DisplayInfo = nullptr;
    Ref<ActorAnimEvents> events = GetAnimEvents();
    if (!IsDead(events.Get()))
        events->Reset();
    m_AnimEvents = nullptr;
    m_Animator.reset();
    m_BodyRenderer = nullptr;
    if (!IsDead(m_Model.Get()))
        CharacterModelManager::Instance()->ReleaseModel(m_Model);
    m_Model = nullptr;
    for (Ref<Transform>& p : m_Points)
        p = nullptr;
    m_MarkerKind = 0;
    m_ModelId = -1;
    m_Loaded = false;
    m_SoundQueue.clear();
    StopAura();
    StopMarker();
    ClearAllBoneEffects();
}

void ActorAvatar::Update()
{
    if (m_WaitCallback && GetAnimator() != nullptr)
    {
        if (m_WaitTimer == 0)
        {
            if (m_Animator->CurrentStateIs(m_WaitStateName) && !m_WaitStateReached)
            {
                m_WaitStateReached = true;
                m_WaitTimer = m_Animator->CurrentStateLength();
            }
        }
        else if (m_WaitTimer < 0)
        {
            m_WaitTimer = 0;
            std::shared_ptr<std::function<void()>> callback = m_WaitCallback;
            (*callback)();
            if (m_WaitCallback == callback)
                m_WaitCallback.reset();
            m_WaitStateReached = false;
        }
        else
        {
            m_WaitTimer -= GameClock::DeltaTime();
        }
    }

    const float now = GameClock::Time();
    for (size_t n = m_SoundQueue.size(); n > 0; --n)
    {
        TimedSound entry = m_SoundQueue.front();
        m_SoundQueue.pop_front();
        if (entry.due <= now)
        {
            if (SoundPlayer())
                SoundPlayer()(entry.id, entry.rate);
        }
        else
        {
            m_SoundQueue.push_back(entry);
        }
    }
}

void ActorAvatar::RefreshAnimation(bool crossFade)
{
    if (!AnimatorUsable() || !crossFade)
        return;
    if (!m_Animator->CurrentStateIs(kIdleStateName))
        m_Animator->CrossFadeAllLayers(kIdleStateName, 0.1f);
}

void ActorAvatar::SetInitialSpeed()
{
    if (AnimatorUsable())
        m_Animator->SetSpeed(0.5f);
}

void ActorAvatar::SetMoveBlend(float value)
{
    if (value == m_MoveBlend || !AnimatorUsable())
        return;
    m_Animator->ResetLocalPlacement();
    m_Animator->SetFloat(kAnimFloatA, value);
    m_MoveBlend = value;
}

void ActorAvatar::SetStanceBlend(float value)
{
    if (AnimatorUsable())
        m_Animator->SetFloat(kAnimFloatB, value);
}

void ActorAvatar::FireTrigger2()
{
    if (AnimatorUsable())
        m_Animator->SetTrigger(kAnimTriggerB);
}

void ActorAvatar::StartMoving()
{
    m_Moving = true;
    if (AnimatorUsable())
        m_Animator->SetBool(kAnimFlag, true);
}

void ActorAvatar::SetMoving(bool on)
{
    if (!AnimatorUsable())
        return;
    if (!on)
        m_Animator->ResetTrigger(kAnimTriggerA);
    m_Animator->SetBool(kAnimFlag, on);
}

void ActorAvatar::PlayAction(int32_t kind)
{
    if (AnimatorUsable())
        m_Animator->ApplyActionKind(kind);
}

void ActorAvatar::SetMode(int32_t value)
{
    if (AnimatorUsable() && (value == 0 || value == 1))
        m_Animator->SetInteger(kAnimToggle, value);
}

void ActorAvatar::StartWait(const char* state, std::function<void()> callback)
{
    m_WaitStateReached = false;
    m_WaitStateName = state;
    m_WaitTimer = 0;
    m_WaitCallback = std::make_shared<std::function<void()>>(std::move(callback));
}

void ActorAvatar::PlayActionAndWait(std::function<void()> callback)
{
    if (!AnimatorUsable())
    {
        if (callback)
            callback();
        return;
    }
    PlayAction(6);
    if (callback)
        StartWait(kActionStateName, std::move(callback));
}

void ActorAvatar::PlaySpecialAndWait(std::function<void()> callback)
{
    if (!AnimatorUsable())
    {
        if (callback)
            callback();
        return;
    }
    m_Animator->SetBool(kAnimFlag, true);
    m_Animator->SetTrigger(kAnimTriggerC);
    if (callback)
        StartWait(kSpecialStateName, std::move(callback));
}

void ActorAvatar::PauseAnimator(float speed)
{
    if (!AnimatorUsable())
        return;
    m_SavedSpeed = m_Animator->GetSpeed();
    m_Animator->SetSpeed(speed);
}

void ActorAvatar::ResumeAnimator()
{
    if (!AnimatorUsable() || m_SavedSpeed == 0)
        return;
    m_Animator->SetSpeed(m_SavedSpeed);
    m_SavedSpeed = 0;
}

void ActorAvatar::QueueSound(uint32_t packed, float rate)
{
    const int32_t id = int32_t(packed & 0xFFFF);
    if (id == 0)
        return;
    const float delayMs = float(packed >> 16);
    m_SoundQueue.push_back({id, GameClock::Time() + (delayMs / rate) * 0.001f, rate});
}

namespace
{
Ref<System::Object> AvatarPlayEffect(uint16_t id, int32_t layer, const Ref<Transform>& parent)
{
    ModelEffectServices* effects = GetModelEffectServices();
    return effects == nullptr ? nullptr : effects->PlayEffectEx(2, id, layer, 1, parent, 0);
}

void AvatarStopEffect(Ref<System::Object>& effect)
{
    if (effect.Get() != nullptr && GetModelEffectServices() != nullptr)
        GetModelEffectServices()->StopEffect(effect);
    effect = nullptr;
}
} // namespace

void ActorAvatar::PlayBoneEffect(uint32_t packed, bool atOrigin, bool attachAtPoint)
{
    const uint16_t id = uint16_t(packed & 0xFFFF);
    if (id == 0)
        return;
    if (m_BoneEffectId != 0)
    {
        m_SavedBoneEffects.push_back(uint32_t(m_BoneEffectId) | (uint32_t(m_BoneEffectPoint) << 16));
        StopBoneEffect();
    }
    m_BoneEffectId = id;
    m_BoneEffectPoint = uint8_t(packed >> 16);
    Ref<Transform> point = GetPoint(m_BoneEffectPoint);
    // At the point: its world place as the local offset, or (neither flag) added to the effect's
    // own world place before it is attached.
    const bool usePoint = (attachAtPoint || !atOrigin) && !IsDead(point.Get());
    const ZorvoEngine::Vector3 at = usePoint ? point->get_position() : ZorvoEngine::Vector3{0, 0, 0};
    ModelEffectServices* effects = GetModelEffectServices();
    m_BoneEffect = effects == nullptr ? nullptr
                                      : effects->SpawnEffectAt(2, id, CachedGameObject()->get_layer(), CachedTransform(), at,
                                                               usePoint && !attachAtPoint);
}

void ActorAvatar::StopBoneEffect() { AvatarStopEffect(m_BoneEffect); }

void ActorAvatar::SetBoneEffect(Ref<System::Object> effect)
{
    StopBoneEffect();
    m_BoneEffect = std::move(effect);
}

void ActorAvatar::ClearBoneEffect()
{
    m_BoneEffectId = 0;
    m_BoneEffectPoint = 0;
    StopBoneEffect();
    if (!m_SavedBoneEffects.empty())
    {
        const uint32_t first = m_SavedBoneEffects.front();
        m_SavedBoneEffects.erase(m_SavedBoneEffects.begin());
        PlayBoneEffect(first, false, false);
    }
}

void ActorAvatar::ClearAllBoneEffects()
{
    m_SavedBoneEffects.clear();
    ClearBoneEffect();
}

void ActorAvatar::RemoveBoneEffect(uint16_t effectId)
{
    if (effectId == m_BoneEffectId && effectId != 0)
    {
        ClearBoneEffect();
        return;
    }
    auto found = std::find_if(m_SavedBoneEffects.begin(), m_SavedBoneEffects.end(),
                              [effectId](uint32_t packed) { return uint16_t(packed & 0xFFFF) == effectId; });
    if (found != m_SavedBoneEffects.end())
        m_SavedBoneEffects.erase(found);
}

void ActorAvatar::RefreshAura()
{
    const uint16_t aura = m_DisplayInfo.Get() == nullptr ? 0 : AuraFor(InfoRank(*m_DisplayInfo), InfoLayer(*m_DisplayInfo));
    if (aura == 0)
    {
        StopAura();
        return;
    }
    if (aura == m_AuraId && m_AuraEffect.Get() != nullptr)
        return;
    StopAura();
    if (IsDead(m_Model.Get()))
        return;
    m_AuraEffect = AvatarPlayEffect(aura, InfoLayer(*m_DisplayInfo), m_Model->CachedTransform());
    m_AuraId = m_AuraEffect.Get() == nullptr ? 0 : aura;
}

void ActorAvatar::StopAura()
{
    AvatarStopEffect(m_AuraEffect);
    m_AuraId = 0;
}

void ActorAvatar::SetMarker(uint8_t kind)
{
    if (kind == m_MarkerKind)
        return;
    StopMarker();
    m_MarkerKind = kind;
    if (kind == 1)
        m_MarkerEffect = AvatarPlayEffect(kMarkerEffect, CachedGameObject()->get_layer(), CachedTransform());
}

void ActorAvatar::StopMarker() { AvatarStopEffect(m_MarkerEffect); }
} // namespace Game
