#include "Game/Scene/EffectData.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"

#include <algorithm>

namespace Game
{
using ZorvoEngine::ParticleSystem;

GAME_DEFINE_CLASS(EffectDuration) { ZORVO_FIELDS(GAME_EFFECT_DURATION_FIELDS) }
GAME_DEFINE_CLASS(EffectData) {}

namespace
{
template<class F>
void ForEachLiveSystem(const Ref<System::Array<Ref<ParticleSystem>>>& systems, F&& f)
{
    if (!systems.Get())
        return;
    for (const Ref<ParticleSystem>& system : *systems)
        if (!IsDead(system.Get()))
            f(system.Get());
}

Vector3 Add(Vector3 a, Vector3 b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
} // namespace

void EffectData::Play()
{
    SetFlag(kStopped, false);
    if (!IsDead(instance.Get()))
        instance->SetActive(true);
    ForEachLiveSystem(particleSystems, [](ParticleSystem* s) { s->Play(true); });
}

void EffectData::Stop()
{
    if (HasFlag(kStopped))
        return;
    ForEachLiveSystem(particleSystems, [](ParticleSystem* s) {
        s->Stop(true);
        s->Clear(true);
    });
    if (!IsDead(instance.Get()))
        instance->SetActive(false);
    SetFlag(kStopped, true);
}

void EffectData::UpdateTimer() { UpdateTimer(GameClock::Time()); }

void EffectData::InvokeFinished()
{
    if (!onFinished)
        return;
    try
    {
        onFinished(Ref<EffectData>(this));
    }
    catch (const System::ManagedException&)
    {
        return; // one faulty callback does not stop the frame step; it stays set
    }
    onFinished = nullptr;
}

Ref<Transform> EffectData::AttachParent() const
{
    if (!IsDead(parent.Get()))
        return parent;
    return EffectManager::Instance()->CachedTransform();
}

void EffectData::Detach()
{
    ForEachLiveSystem(particleSystems, [](ParticleSystem* s) {
        s->Stop(true);
        s->Clear(true);
    });
    if (IsDead(instance.Get()))
        return;
    if (!IsDead(parent.Get()))
        instance->get_transform()->SetParent(EffectManager::Instance()->CachedTransform(), true);
    instance->SetActive(false);
}

void EffectData::Reset()
{
    if (!IsDead(instance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    flags = 0;
    layer = 0;
    speed = 0;
    startTime = 0;
    duration = 0;
    positionOffset = Vector3{0, 0, 0};
    rotationOffset = Vector3{0, 0, 0};
    scaleOffset = Vector3{1, 1, 1};
    effectId = 0;
    kind = 0;
    instance = nullptr;
    parent = nullptr;
    onFinished = nullptr;
    particleSystems = nullptr;
    animators = nullptr;
}

bool EffectData::IsEssential(uint8_t kind, uint16_t id)
{
    if (kind == 0)
        return (id >= 1 && id <= 10) || (id >= 21 && id <= 46) || id == 61 || id == 62 || (id >= 64 && id <= 66);
    return kind == 2 && (id == 4030 || id == 4032);
}

Ref<System::IEnumerator> EffectData::StartSetUp() { return SetUpRoutine(); }

Ref<System::IEnumerator> EffectData::SetUpRoutine()
{
    Ref<EffectData> self(this);
    bool realEffect = false;
    if (SettingsStore::Instance()->IsOption6Set() || IsEssential(kind, effectId))
    {
        realEffect = true;
        const Ref<System::String> path = GameUtil::GetEffectAssetPath(kind, effectId);
        co_yield CoroutineMgr::Start(EffectManager::LoadPrefab(path)).Coroutine();
        const Ref<GameObject> prefab = EffectManager::CachedPrefab(path);
        if (IsDead(prefab.Get()))
        {
            if (onFinished)
                onFinished(self);
            co_return;
        }
        instance = ZorvoEngine::Object::Instantiate<GameObject>(prefab);
    }
    else
        instance = System::New<GameObject>(System::String::New(kPlaceholderName));

    particleSystems = instance->GetComponentsInSelfAndChildren<ParticleSystem>(true);
    animators = instance->GetComponentsInSelfAndChildren<ZorvoEngine::Animator>(true);
    const Ref<EffectDuration> durationPart = instance->GetComponent<EffectDuration>();
    const auto parts = instance->GetComponentsInSelfAndChildren<ZorvoEngine::Renderer>(true);

    Vector3 basePosition{0, 0, 0};
    Vector3 baseRotation{0, 0, 0};
    Vector3 baseScale{1, 1, 1};
    const Ref<Transform> t = instance->get_transform();
    if (!HasFlag(kWorldOffset))
    {
        if (HasFlag(kAbsolute))
            baseScale = Vector3{0, 0, 0};
        else
        {
            basePosition = t->get_position();
            baseRotation = t->get_eulerAngles();
            baseScale = t->get_localScale();
        }
        t->SetParent(AttachParent(), true);
        t->set_localPosition(Add(positionOffset, basePosition));
        t->set_localEulerAngles(Add(rotationOffset, baseRotation));
        t->set_localScale(Add(scaleOffset, baseScale));
    }
    else
    {
        t->set_position(Add(t->get_position(), positionOffset));
        t->set_eulerAngles(Add(t->get_eulerAngles(), rotationOffset));
        t->set_localScale(Add(t->get_localScale(), scaleOffset));
        t->SetParent(AttachParent(), true);
        if (HasFlag(kAbsolute))
        {
            t->set_localPosition(Vector3{0, 0, 0});
            t->set_localEulerAngles(Vector3{0, 0, 0});
            t->set_localScale(Vector3{1, 1, 1});
        }
    }

    ForEachLiveSystem(particleSystems, [this](ParticleSystem* s) {
        s->Stop(true);
        s->Clear(true);
        s->set_playbackSpeed(speed);
    });
    for (const Ref<ZorvoEngine::Animator>& animator : *animators)
        if (!IsDead(animator.Get()))
            animator->set_speed(speed);

    instance->set_layer(layer);
    if (layer != 0)
        for (const Ref<ZorvoEngine::Renderer>& part : *parts)
            if (!IsDead(part.Get()))
                part->get_gameObject()->set_layer(layer);

    if (!HasFlag(kLoop))
    {
        if (duration == 0)
        {
            if (!IsDead(durationPart.Get()))
                duration = durationPart->duration;
            else
                ForEachLiveSystem(particleSystems, [this](ParticleSystem* s) {
                    duration = std::max(duration, s->get_startDelay() + s->get_startLifetime());
                });
        }
        // A speed of 0 would make the duration infinite: the given duration stands then.
        if (speed != 0)
            duration /= speed;
    }
    const bool loop = HasFlag(kLoop);
    ForEachLiveSystem(particleSystems, [loop](ParticleSystem* s) { s->set_loop(loop); });
    if (!realEffect)
        duration = kPlaceholderSeconds;

    startTime = GameClock::Time();
    instance->SetActive(false);
    EffectManager::AddActive(self);
}
} // namespace Game
