#include "Game/Behaviour/ColourFade.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
using namespace System;

// ---- ColourFade ----

ColourFade::ColourFade() : lifetime(5.0f), alphaStep(0.0f), tickTimer(kTick), fadeDuration(3.0f) {}

Ref<ZorvoEngine::Material> ColourFade::Material() const
{
    if (IsDead(m_Renderer.Get()))
        return nullptr;
    return As<ZorvoEngine::Material>(m_Renderer->get_material());
}

void ColourFade::Start()
{
    m_Renderer = get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::Renderer>();
    if (IsDead(m_Renderer.Get()))
        return;
    try
    {
        Ref<ZorvoEngine::Material> material = Material();
        if (material.Get() == nullptr)
            ThrowNullReferenceException();
        m_SavedColour = material->get_color();
    }
    catch (const ManagedException& e)
    {
        GAME_LOG1(String::New("ColourFade: the material cannot be read: {0}"), e.Get()->get_Message());
        return;
    }
    alphaStep = 1.0f / fadeDuration * kTick * 5.0f;
    m_Active = true;
}

void ColourFade::Update()
{
    if (!m_Active)
        return;
    const float delta = GameClock::DeltaTime();
    if (lifetime <= 0.0f)
    {
        Finish();
        return;
    }
    lifetime -= delta;
    if (tickTimer > 0.0f)
    {
        tickTimer -= delta;
        return;
    }
    Ref<ZorvoEngine::Material> material = Material();
    if (material.Get() == nullptr)
        return;
    const Color now = material->get_color();
    if (!(now.a > 0.0f))
    {
        Finish();
        return;
    }
    material->set_color(Color::Make(fadeColour.r, fadeColour.g, fadeColour.b, now.a - alphaStep));
    tickTimer = kTick;
}

void ColourFade::SetFadeDuration(float seconds)
{
    fadeDuration = seconds;
    alphaStep = 1.0f / seconds * kTick;
}

void ColourFade::RestoreColour()
{
    if (Ref<ZorvoEngine::Material> material = Material(); material.Get() != nullptr)
        material->set_color(m_SavedColour);
}

void ColourFade::Finish()
{
    m_Active = false;
    get_gameObject()->SetActive(false);
    RestoreColour();
    if (onFinished)
        onFinished();
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(this));
}

GAME_DEFINE_CLASS(ColourFade)
{
    ZORVO_FIELDS(GAME_COLOUR_FADE_FIELDS)
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(Update);
}

// ---- MaterialColorFade ----

void MaterialColorFade::SetOverride(float r, float g, float b, float a, float duration, float value)
{
    m_Override = ColorFadeStep{Color::Make(r, g, b, a), Color{}, duration, value, 0.0f};
}

void MaterialColorFade::SetTransition(float r, float g, float b, float a, float duration, float value)
{
    m_Transition = ColorFadeStep{Color::Make(r, g, b, a), Color{}, duration, value, 0.0f};
}

void MaterialColorFade::UpdateFades()
{
    Ref<ZorvoEngine::Renderer> renderer = get_gameObject()->GetComponent<ZorvoEngine::Renderer>();
    if (IsDead(renderer.Get()))
        return;
    Ref<ZorvoEngine::Material> material = As<ZorvoEngine::Material>(renderer->get_material());
    if (material.Get() == nullptr || !material->HasProperty(String::New(kColourProperty)))
        return;
    const float now = GameClock::Time();
    StepTransition(*material, now);
    StepOverride(*material, now);
}

void MaterialColorFade::StepTransition(ZorvoEngine::Material& material, float now)
{
    if (!m_Transition)
        return;
    ColorFadeStep& step = *m_Transition;
    if (step.startTime == 0.0f)
    {
        step.startTime = now;
        step.start = material.get_color();
    }
    if (now < step.startTime + step.duration)
    {
        material.set_color(Color::Lerp(step.start, step.target, (now - step.startTime) / step.duration));
        material.SetFloat(String::New(kValueProperty), step.value);
    }
}

void MaterialColorFade::StepOverride(ZorvoEngine::Material& material, float now)
{
    if (!m_Override)
        return;
    ColorFadeStep& step = *m_Override;
    if (step.startTime == 0.0f)
        step.startTime = now;
    if (now < step.startTime + step.duration)
    {
        material.set_color(step.target);
        material.SetFloat(String::New(kValueProperty), step.value);
        return;
    }
    m_Override.reset();
    if (m_Transition)
    {
        material.set_color(m_Transition->target);
        material.SetFloat(String::New(kValueProperty), m_Transition->value);
    }
}

GAME_DEFINE_CLASS(MaterialColorFade)
{
    ZORVO_METHOD(Update);
}
} // namespace Game
