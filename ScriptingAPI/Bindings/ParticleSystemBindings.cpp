#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(ParticleSystem)
{
    ZORVO_METHOD(get_startDelay)
    ZORVO_METHOD(get_startLifetime)
}

float ParticleSystem::get_startDelay()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.ParticleSystem::get_startDelay()")(this);
}
float ParticleSystem::get_startLifetime()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.ParticleSystem::get_startLifetime()")(this);
}
void ParticleSystem::set_loop(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.ParticleSystem::set_loop(System.Boolean)")(this, value);
}
void ParticleSystem::set_playbackSpeed(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.ParticleSystem::set_playbackSpeed(System.Single)")(this, value);
}
void ParticleSystem::Internal_Play(const Ref<ParticleSystem>& system)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.ParticleSystem::Internal_Play()")(system.Get());
}
void ParticleSystem::Internal_Stop(const Ref<ParticleSystem>& system)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.ParticleSystem::Internal_Stop()")(system.Get());
}
void ParticleSystem::Internal_Clear(const Ref<ParticleSystem>& system)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.ParticleSystem::Internal_Clear()")(system.Get());
}

namespace
{
// This system, then depth first every child system; a child without one ends its branch.
void CollectSystems(const Ref<ParticleSystem>& system, List<Ref<ParticleSystem>>& out)
{
    out.Add(system);
    Ref<Transform> transform = system->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = transform->GetChild(i);
        Ref<ParticleSystem> childSystem = child->GetComponent<ParticleSystem>();
        if (childSystem != nullptr)
            CollectSystems(childSystem, out);
    }
}

template<class Call>
void ForSystems(ParticleSystem* self, bool withChildren, Call&& call)
{
    Ref<ParticleSystem> me(self);
    if (!withChildren)
    {
        call(me);
        return;
    }
    if (me == nullptr)
        ThrowNullReferenceException();
    Ref<List<Ref<ParticleSystem>>> systems = List<Ref<ParticleSystem>>::New();
    CollectSystems(me, *systems);
    for (int32_t i = 0; i < systems->get_Count(); ++i)
        call(systems->get_Item(i));
}

::ParticleSystem& SystemOf(Object* self)
{
    ScriptingNativeOrThrow<::ParticleSystem>(self);
    ::ParticleSystem::SyncJobs();
    return *ScriptingNativeOrThrow<::ParticleSystem>(self);
}

float ParticleSystem_get_startDelay(Object* self) { return SystemOf(self).GetStartDelay(); }
float ParticleSystem_get_startLifetime(Object* self) { return SystemOf(self).GetStartLifetime(); }
void ParticleSystem_set_loop(Object* self, bool value) { SystemOf(self).SetLoop(value); }
void ParticleSystem_set_playbackSpeed(Object* self, float value) { SystemOf(self).SetPlaybackSpeed(value); }
void ParticleSystem_Internal_Play(Object* self) { SystemOf(self).Play(true); }
void ParticleSystem_Internal_Stop(Object* self) { SystemOf(self).Stop(); }
void ParticleSystem_Internal_Clear(Object* self) { SystemOf(self).Clear(true); }
} // namespace

void ParticleSystem::Play(bool withChildren)
{
    ForSystems(this, withChildren, [](const Ref<ParticleSystem>& s) { Internal_Play(s); });
}
void ParticleSystem::Stop(bool withChildren)
{
    ForSystems(this, withChildren, [](const Ref<ParticleSystem>& s) { Internal_Stop(s); });
}
void ParticleSystem::Clear(bool withChildren)
{
    ForSystems(this, withChildren, [](const Ref<ParticleSystem>& s) { Internal_Clear(s); });
}

void RegisterParticleSystemInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::get_startDelay", &ParticleSystem_get_startDelay);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::set_loop", &ParticleSystem_set_loop);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::set_playbackSpeed", &ParticleSystem_set_playbackSpeed);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::get_startLifetime", &ParticleSystem_get_startLifetime);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::Internal_Play", &ParticleSystem_Internal_Play);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::Internal_Stop", &ParticleSystem_Internal_Stop);
    RegisterTypedInternalCall("ZorvoEngine.ParticleSystem::Internal_Clear", &ParticleSystem_Internal_Clear);
}
} // namespace ZorvoEngine
